#include "Categories.h"
#include "EnvironmentValue.h"
#include "FolderKinds.h"
#include "GioHome.h"
#include "InChild.h"
#include "JunkScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "RefusingTrash.h"
#include "Scanner.h"
#include "ScopedMount.h"
#include "TempHome.h"
#include "ThirdAccount.h"
#include "TrashFolder.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CleanupCategory categoryNamed(const char *id)
{
    for (const CleanupCategory &c : Categories::all())
        if (c.id == id)
            return c;
    return {};
}

// The roots of every category but `id`, as the cleanup model skips them.
QSet<QString> otherRoots(const char *id)
{
    QSet<QString> skip;
    for (const CleanupCategory &c : Categories::all())
        if (c.id != id)
            for (const QString &root : c.roots)
                skip.insert(root);
    return skip;
}

// The warnings logged while `fn` runs.
QStringList warningsDuring(const std::function<void()> &fn)
{
    static QStringList *sink = nullptr;
    QStringList logged;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            sink->append(text);
    });
    fn();
    qInstallMessageHandler(previous);
    sink = nullptr;
    return logged;
}

QStringList urls(const QList<JunkItem> &items)
{
    QStringList list;
    for (const JunkItem &item : items)
        list << item.url;
    return list;
}

} // namespace

TEST(Categories, TheFourCategoriesUnderTheHome)
{
    TempHome home;
    const QString h = home.path() + "/";
    const QList<CleanupCategory> all = Categories::all();
    ASSERT_EQ(all.size(), 4);
    const QList<CleanupCategory> expected = {
        {"userCaches", "Caches de apps", "Arquivos temporários que os apps recriam sozinhos quando precisam.",
         "shippingbox", {h + "Library/Caches", h + ".cache"}},
        {"logs", "Logs", "Registros de atividade e relatórios de erro antigos.", "doc.text",
         {h + "Library/Logs", h + "Library/Application Support/CrashReporter"}},
        {"xcode", "Lixo do Xcode", "DerivedData, arquivos de build e logs de simulador.", "hammer",
         {h + "Library/Developer/Xcode/DerivedData", h + "Library/Developer/Xcode/iOS DeviceSupport",
          h + "Library/Developer/CoreSimulator/Caches"}},
        {"devCaches", "Caches de desenvolvimento", "npm, yarn, pnpm, pip, Homebrew e CocoaPods.", "terminal",
         {h + ".npm/_cacache", h + "Library/Caches/Yarn", h + "Library/pnpm/store", h + "Library/Caches/pip",
          h + "Library/Caches/Homebrew", h + "Library/Caches/CocoaPods", h + ".cache/yarn", h + ".cache/pip",
          h + ".cache/Homebrew", h + ".cache/pnpm", h + ".local/share/pnpm/store"}},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].id, expected[i].id);
        EXPECT_EQ(all[i].name, expected[i].name);
        EXPECT_EQ(all[i].detail, expected[i].detail);
        EXPECT_EQ(all[i].symbol, expected[i].symbol);
        EXPECT_EQ(all[i].roots, expected[i].roots);
    }
}

TEST(JunkScan, AHomeWithoutRootsFindsNothing)
{
    TempHome home;
    for (const CleanupCategory &c : Categories::all())
        EXPECT_TRUE(JunkScanner::scan(c, otherRoots(c.id.toLatin1().constData())).isEmpty()) << c.id.toStdString();
}

// Each entry belongs to one category only: the developer caches inside the
// application cache folder are skipped there and listed from their own root.
TEST(JunkScan, SkipSetKeepsNestedRootsOutOfTheAppCaches)
{
    TempHome home;
    const QString caches = home.path() + "/Library/Caches";
    home.write("Library/Caches/com.app/blob", 9000);
    home.write("Library/Caches/Homebrew/downloads/pkg.tar", 7000);
    home.write("Library/Caches/Homebrew/api.json", 3000);

    const QStringList appCaches = urls(JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches")));
    EXPECT_EQ(appCaches, QStringList({caches + "/com.app"}));
    const QStringList devCaches = urls(JunkScanner::scan(categoryNamed("devCaches"), otherRoots("devCaches")));
    EXPECT_EQ(devCaches, QStringList({caches + "/Homebrew/downloads", caches + "/Homebrew/api.json"}));
}

// A Linux home keeps the same junk in its own places: the cache folder is
// the applications' caches, and the package managers' folders inside it
// count as developer caches only.
TEST(JunkScan, TheLinuxCacheFoldersCountInOneCategoryEach)
{
    TempHome home;
    const QString h = home.path();
    home.write(".cache/some-app/blob", 90000);
    home.write(".cache/pip/http/wheel", 70000);
    home.write(".cache/yarn/v6/pkg.tgz", 60000);
    home.write(".local/share/pnpm/store/v3/index", 50000);
    home.write(".npm/_cacache/content-v2/blob", 40000);

    const QStringList appCaches = urls(JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches")));
    EXPECT_EQ(appCaches, QStringList({h + "/.cache/some-app"}));
    const QStringList devCaches = urls(JunkScanner::scan(categoryNamed("devCaches"), otherRoots("devCaches")));
    EXPECT_EQ(devCaches, QStringList({h + "/.cache/pip/http", h + "/.cache/yarn/v6",
                                      h + "/.local/share/pnpm/store/v3", h + "/.npm/_cacache/content-v2"}));
}

// The cache folder is wherever the platform says ($XDG_CACHE_HOME), and the
// package managers' caches inside it move with it.
TEST(JunkScan, TheCacheFolderIsTheOneLocationsGives)
{
    TempHome home;
    const QString elsewhere = home.mkdir("elsewhere/cache");
    Locations::setCache(elsewhere);
    home.write("elsewhere/cache/some-app/blob", 9000);
    home.write("elsewhere/cache/pip/wheel", 7000);
    home.write(".cache/other-app/blob", 9000);

    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"))),
              QStringList({elsewhere + "/some-app"}));
    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("devCaches"), otherRoots("devCaches"))),
              QStringList({elsewhere + "/pip/wheel"}));
}

TEST(JunkScan, EmptyEntriesAndLinksAreLeftOutHiddenOnesCount)
{
    TempHome home;
    const QString logs = home.path() + "/Library/Logs";
    home.write("Library/Logs/empty.log", 0);
    const QString big = home.write("Library/Logs/big.log", 50000);
    QFile::link(big, logs + "/link.log");
    home.write("Library/Logs/.DS_Store", 6000);
    home.mkdir("Library/Logs/empty-folder");

    const QList<JunkItem> items = JunkScanner::scan(categoryNamed("logs"), otherRoots("logs"));
    EXPECT_EQ(urls(items), QStringList({logs + "/big.log", logs + "/.DS_Store"}));
    for (const JunkItem &item : items) {
        EXPECT_EQ(item.size, Scanner::allocatedSize(item.url));
        EXPECT_FALSE(item.id.isNull());
    }
}

// A folder linked or mounted into a root is not junk of that root: the link
// measures nothing and a mount point is not listed at all.
TEST(JunkScan, LinkedAndMountedFoldersAreNotEntries)
{
    TempHome home;
    const QString logs = home.path() + "/Library/Logs";
    home.write("Library/Logs/big.log", 50000);
    home.write("Documents/relatorio.pdf", 80000);
    QFile::link(home.path() + "/Documents", logs + "/pasta");
    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("logs"), otherRoots("logs"))), QStringList{logs + "/big.log"});

    const ScopedMount disk(logs + "/disco");
    const ScopedMount bound(home.path() + "/Documents", logs + "/docs");
    if (!disk.ok() || !bound.ok())
        GTEST_SKIP() << "mounting needs the administrator";
    home.write("Library/Logs/disco/grande.log", 70000);

    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("logs"), otherRoots("logs"))), QStringList{logs + "/big.log"});
}

// A category's folder, or a folder on the way to it, that is a link (here
// into the user's documents) is never listed: nothing behind it is offered,
// the other folders still are, and the category says which link it left
// out, once.
TEST(JunkScan, ALinkedCategoryFolderIsLeftOutSayingWhy)
{
    const struct {
        const char *name;
        const char *category;
        const char *link;   // below the home
        const char *target; // below the home, holding the user's files
        const char *listed; // the one entry still offered, below the home
    } cases[] = {
        {"the category's own folder", "devCaches", ".cache/pip", "Documents/notas", ".npm/_cacache/index"},
        {"the cache folder on the way to it", "devCaches", ".cache", "Documents/cache", ".npm/_cacache/index"},
        {"the cache folder as the category's folder", "userCaches", ".cache", "Documents/cache",
         "Library/Caches/com.app"},
        {"a folder on the way to the application caches", "userCaches", "Library", "Documents/Library", ".cache/app"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString h = home.path();
        home.write(".npm/_cacache/index/blob", 9000);
        home.write("Library/Caches/com.app/blob", 9000);
        home.write(".cache/app/blob", 9000);
        home.write("Documents/notas/z1.bin", 70000);
        home.write("Documents/notas/z2.bin", 70000);
        // What a linked folder on the way leads to, in the user's documents.
        const QString target = h + "/" + c.target;
        if (QFileInfo::exists(h + "/" + c.link))
            ASSERT_TRUE(QDir().rename(h + "/" + c.link, target));
        home.write(QString(c.target) + "/pip/z3.bin", 70000);
        ASSERT_TRUE(QFile::link(target, h + "/" + c.link));

        JunkScanner::Links links;
        QStringList leftOut;
        const QList<JunkItem> items =
            JunkScanner::scan(categoryNamed(c.category), otherRoots(c.category), links, &leftOut);
        EXPECT_EQ(urls(items), QStringList{h + "/" + c.listed});
        EXPECT_EQ(leftOut, QStringList{"Fica de fora ~/" + QString(c.link)
                                       + ": é um atalho, e a busca não entra por atalhos."});
    }
}

TEST(JunkScan, EqualSizesKeepTheOrderFound)
{
    TempHome home;
    for (const char *name : {"a", "b", "c", "d"})
        home.write(QString("Library/Logs/") + name, 4000);
    home.write("Library/Application Support/CrashReporter/report", 4000);
    home.write("Library/Application Support/CrashReporter/larger", 40000);

    // The first root's entries in the order the system lists them, then the
    // second root's.
    QStringList expected{home.path() + "/Library/Application Support/CrashReporter/larger"};
    DIR *dir = opendir(QFile::encodeName(home.path() + "/Library/Logs").constData());
    while (const dirent *e = readdir(dir))
        if (e->d_name[0] != '.')
            expected << home.path() + "/Library/Logs/" + e->d_name;
    closedir(dir);
    expected << home.path() + "/Library/Application Support/CrashReporter/report";

    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("logs"), otherRoots("logs"))), expected);
}

// What moved counts and what the Trash refused stays; an entry already gone
// before the move is neither.
TEST(JunkScan, TheTrashJobCountsWhatMovedAndKeepsWhatFailed)
{
    TempHome home;
    GioHome::follow(home);
    home.write("Library/Caches/one/data", 8000);
    home.write("Library/Caches/two/data", 16000);
    home.write("Library/Caches/three/data", 2000);
    home.write("Library/Caches/gone/data", 4000);
    const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
    ASSERT_EQ(items.size(), 4);
    QDir(home.path() + "/Library/Caches/gone").removeRecursively();

    const TrashJob::Report report =
        TrashJob::run(TrashJob::Plan{JunkScanner::candidates(items), {}, false, {}, false},
                      refusingTrashIf([](const QString &path) { return path.endsWith("/three"); }));
    const JunkScanner::MoveOutcome outcome = JunkScanner::outcomeOf(items, report.items);
    ASSERT_EQ(outcome.failed.size(), 1);
    EXPECT_TRUE(outcome.failed[0].url.endsWith("/three"));
    EXPECT_EQ(outcome.moved, 2);
    qint64 moved = 0;
    for (const JunkItem &item : items)
        if (item.url.endsWith("/one") || item.url.endsWith("/two"))
            moved += item.size;
    EXPECT_EQ(outcome.freed, moved);
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/one/data"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/two/data"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Caches/one"));
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/Library/Caches/three/data"));

    const JunkScanner::MoveOutcome none = JunkScanner::outcomeOf({}, TrashJob::run({}).items);
    EXPECT_EQ(none.freed, 0);
    EXPECT_TRUE(none.failed.isEmpty());
}

// A cache file replaced by another of the same name after the scan is not
// the one the user saw: it stays, with the reason the page gives; the one
// left as it was moves.
TEST(JunkScan, AnEntryReplacedSinceTheScanStays)
{
    TempHome home;
    GioHome::follow(home);
    const QString solto = home.write(".cache/solto.bin", 8192);
    home.write(".cache/outro.bin", 8192);
    const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
    ASSERT_EQ(items.size(), 2);
    ASSERT_TRUE(QFile::rename(solto, solto + ".antigo"));
    home.write(".cache/solto.bin", 8192);

    const TrashJob::Report report = TrashJob::run(TrashJob::Plan{JunkScanner::candidates(items), {}, false, {}, false});
    ASSERT_EQ(report.items.size(), 2);
    const TrashJob::Item &replaced = report.items[items[0].url == solto ? 0 : 1];
    EXPECT_EQ(replaced.outcome, Trash::Outcome::Refused);
    EXPECT_EQ(TrashJob::reasonOf(replaced, report.admin), "mudou desde a busca");
    EXPECT_TRUE(QFileInfo::exists(solto));
    EXPECT_FALSE(QFileInfo::exists(Locations::trashFiles() + "/solto.bin"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/outro.bin"));
}

namespace {

// The page's move of `items`, with its last look: what it counted, and
// the sentence naming what stayed.
std::pair<JunkScanner::MoveOutcome, QString> movedAsThePageMoves(const QList<JunkItem> &items)
{
    const TrashJob::Report report =
        TrashJob::run({JunkScanner::candidates(items), {}, false, JunkScanner::lastLook(items), false});
    QList<TrashJob::Item> stayed;
    for (const TrashJob::Item &item : report.items)
        if (TrashJob::stayed(item))
            stayed << item;
    return {JunkScanner::outcomeOf(items, report.items), TrashJob::leftInPlaceText(stayed, report.admin)};
}

} // namespace

// Entries holding a second account's files (a folder of root's open to
// all, a folder of the user's, a folder of root's) are offered unticked,
// saying why, and the page's move takes none of them, saying why: the
// user's own move takes nothing of another account's.
TEST(JunkScan, WhatHoldsAnotherAccountsFilesIsShownAndNeverMoved)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString cache = home.mkdir(".cache");
    home.write(".cache/proprio/dados.bin", 9000);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::plantShared(cache));

    const std::optional<qint64> said = Unprivileged::run([] {
        const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
        qint64 bits = 0;
        for (const JunkItem &item : items) {
            const bool own = item.url.endsWith("/proprio");
            if (item.ownership == (own ? Ownership::Found::Nothing : Ownership::Found::OtherAccount))
                bits |= 1;
            else
                bits |= 2;
        }
        const auto [outcome, text] = movedAsThePageMoves(items);
        if (items.size() == 4 && outcome.moved == 1 && outcome.failed.size() == 3
            && text.count(QStringLiteral("tem partes de outra conta")) == 3)
            bits |= 4;
        return bits;
    });

    ASSERT_TRUE(said);
    EXPECT_EQ(*said, 5) << "1: each found as it is, 2: one found otherwise, 4: only the user's own moved, each other said why";
    for (const char *kept : {"pub/b2file", "pub/b2dir/f", "mixed/b2file", "rootdir/b2file"})
        EXPECT_TRUE(QFileInfo::exists(cache + "/" + kept)) << kept;
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/proprio"));
}

// Entries that are, or hold, a folder of the user's another account may
// write in (sticky and open to all, or by an access list naming that
// account) are offered unticked, saying why, and the page's move leaves
// them, saying why.
TEST(JunkScan, WhatAnotherAccountMayWriteInIsShownAndNeverMoved)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString cache = home.mkdir(".cache");
    for (const char *name : {"pub/meu.bin", "acl/meu.bin", "fundo/a/tmp/meu.bin", "proprio/meu.bin"})
        home.write(QStringLiteral(".cache/") + name, 9000);
    Unprivileged::handOver(home.path());
    ASSERT_EQ(::chmod(QFile::encodeName(cache + "/pub").constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(cache + "/fundo/a/tmp").constData(), 0777), 0);
    ASSERT_TRUE(ThirdAccount::letWrite(cache + "/acl", ThirdAccount::second)) << "this disk keeps no access lists";

    const std::optional<qint64> said = Unprivileged::run([] {
        const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
        qint64 bits = 0;
        for (const JunkItem &item : items) {
            const bool own = item.url.endsWith("/proprio");
            bits |= item.ownership == (own ? Ownership::Found::Nothing : Ownership::Found::OthersMayWrite) ? 1 : 2;
        }
        const auto [outcome, text] = movedAsThePageMoves(items);
        if (items.size() == 4 && outcome.moved == 1 && outcome.failed.size() == 3
            && text.count(QStringLiteral("tem pastas em que outras contas podem escrever")) == 3)
            bits |= 4;
        return bits;
    });

    ASSERT_TRUE(said);
    EXPECT_EQ(*said, 5) << "1: each found as it is, 2: one found otherwise, 4: only the user's own moved, each other said why";
    for (const char *kept : {"pub/meu.bin", "acl/meu.bin", "fundo/a/tmp/meu.bin"})
        EXPECT_TRUE(QFileInfo::exists(cache + "/" + kept)) << kept;
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/proprio"));
}

// An entry of a category folder another account may write in is one the
// move leaves, whatever the entry itself is: offered unticked with that
// reason, like an entry holding such a folder; a closed category folder's
// entry is free to go.
TEST(JunkScan, AnEntryOfAFolderAnotherAccountMayWriteInIsShownAndNeverMoved)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
        SCOPED_TRACE(kind.name);
        TempHome home;
        home.write(".cache/coisa/meu.bin", 9000);
        Unprivileged::handOver(home.path());
        QString why;
        if (!FolderKinds::make(home.path() + "/.cache", kind, Unprivileged::uid(), &why))
            GTEST_SKIP() << why.toStdString();
        const Ownership::Found expected = kind.othersMayWrite ? Ownership::Found::OthersMayWrite : Ownership::Found::Nothing;
        const std::optional<qint64> said = Unprivileged::run([expected] {
            const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
            return qint64(items.size() == 1 && items[0].ownership == expected);
        });
        EXPECT_EQ(said, 1);
    }
}

// An entry of the user's holding a folder of root's is told so, and the
// page's move, which has no password step, leaves it saying why: the
// user's own rename would carry root's folder into a Trash the user could
// never empty of it.
TEST(JunkScan, WhatHoldsAFolderOfRootsIsShownAndLeftForThePassword)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "folders of root's in the user's home need root";
    TempHome home;
    const QString cache = home.mkdir(".cache");
    home.write(".cache/proprio/meu.bin", 9000);
    home.write(".cache/cofre/data/root.bin", 9000);
    Unprivileged::handOver(home.path());
    for (const char *rootsOwn : {"/cofre/data", "/cofre/data/root.bin"})
        ASSERT_EQ(::lchown(QFile::encodeName(cache + rootsOwn).constData(), 0, 0), 0);

    const std::optional<qint64> said = Unprivileged::run([] {
        const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
        qint64 bits = 0;
        for (const JunkItem &item : items)
            bits |= item.rootsFolder == item.url.endsWith("/cofre") && item.ownership == Ownership::Found::Nothing ? 1 : 2;
        const auto [outcome, text] = movedAsThePageMoves(items);
        if (items.size() == 2 && outcome.moved == 1 && outcome.failed.size() == 1
            && text.contains(TrashJob::rootsFolderText()))
            bits |= 4;
        return bits;
    });

    ASSERT_TRUE(said);
    EXPECT_EQ(*said, 5) << "1: each found as it is, 2: one found otherwise, 4: only the user's own moved, the other said why";
    EXPECT_TRUE(QFileInfo::exists(cache + "/cofre/data/root.bin"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/proprio"));
}

namespace {

// A home with the user's own folders, configuration, data and Trash, and
// one real cache entry in ~/.cache.
struct GuardedHome {
    TempHome home;
    QString h = home.path();
    GuardedHome()
    {
        home.write("Documents/relatorio.pdf", 50000);
        home.write("Desktop/nota.txt", 40000);
        home.write("Dokumente/brief.odt", 40000);
        home.write(".config/app/settings.ini", 30000);
        home.write(".config/user-dirs.dirs", 0);
        QFile dirs(h + "/.config/user-dirs.dirs");
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        // A localized folder and one deeper in the cache, as the desktop
        // may name them.
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_MUSIC_DIR=\"$HOME/.cache/Musik\"\n");
        dirs.close();
        home.write(".local/share/app/data.db", 30000);
        home.write(".local/share/Trash/files/velho.txt", 20000);
        home.write(".cache/some-app/blob", 90000);
        home.write(".cache/Musik/faixa.ogg", 60000);
        home.write(".cache/.Trash-" + QString::number(getuid()) + "/files/x", 10000);
        home.write(".cache/.Trash/" + QString::number(getuid()) + "/files/y", 10000);
    }
    QStringList appCaches() const { return urls(JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"))); }
};

} // namespace

// Whatever the environment makes the cache folder, "Caches de apps" never
// offers the home, the user's folders, their configuration, data or Trash:
// a root that is the home or holds it, holds the Trash, lies outside the
// home or is one of the user's folders is left out whole, and what it can
// safely show is still shown.
TEST(JunkScan, ACacheFolderThatIsNotOneIsLeftOut)
{
    QTemporaryDir outside;
    {
        QFile f(outside.path() + "/blob");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    const struct {
        const char *name;
        std::function<QString(GuardedHome &)> cache;
        bool listsTheCache; // false: nothing at all is offered
    } cases[] = {
        {"the cache folder itself", [](GuardedHome &g) { return g.h + "/.cache"; }, true},
        {"the home", [](GuardedHome &g) { return g.h; }, false},
        {"the home, written with a trailing slash", [](GuardedHome &g) { return g.h + "/"; }, false},
        {"the folder holding the home", [](GuardedHome &g) { return QFileInfo(g.h).path(); }, false},
        {"the root", [](GuardedHome &) { return QStringLiteral("/"); }, false},
        {"a folder outside the home", [&outside](GuardedHome &) { return outside.path(); }, false},
        {"the data folder, which holds the Trash", [](GuardedHome &g) { return g.h + "/.local/share"; }, false},
        {"the Documents folder", [](GuardedHome &g) { return g.h + "/Documents"; }, false},
        {"a localized Documents folder", [](GuardedHome &g) { return g.h + "/Dokumente"; }, false},
        {"the configuration folder", [](GuardedHome &g) { return g.h + "/.config"; }, false},
        {"a link to the home", [](GuardedHome &g) {
             QFile::link(g.h, g.h + "/atalho");
             return g.h + "/atalho";
         }, false},
        {"a path that climbs back to the home", [](GuardedHome &g) { return g.h + "/.cache/.."; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedHome g;
        Locations::setCache(c.cache(g));
        const QStringList expected =
            c.listsTheCache ? QStringList{g.h + "/.cache/some-app"} : QStringList{};
        const QStringList logged = warningsDuring([&] { EXPECT_EQ(g.appCaches(), expected); });
        // Each refusal says so in the log.
        EXPECT_FALSE(logged.filter("leaves out").isEmpty());
    }
}

// The caches the running application itself uses (its own folder and the
// toolkit's shader cache) are never junk, in the cache folder the toolkit
// reads from the environment.
TEST(JunkScan, TheApplicationsOwnCachesAreLeftOut)
{
    TempHome home;
    const EnvironmentValue cacheHome("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/.cache"));
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(own.startsWith(generic + "/"));
    home.write(own.mid(home.path().size() + 1) + "/qmlcache/page.qmlc", 30000);
    home.write(".cache/qtshadercache-" + QSysInfo::buildAbi() + "/shader", 30000);
    home.write(".cache/some-app/blob", 30000);

    EXPECT_EQ(urls(JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"))),
              QStringList{home.path() + "/.cache/some-app"});
}

namespace {

// Runs a tool with its arguments and waits for it; true when it ended well.
bool runTool(const char *tool, std::vector<std::string> arguments)
{
    std::vector<char *> argv{const_cast<char *>(tool)};
    for (std::string &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, tool, nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The cache folder on a disk of its own (an ext4 image mounted in a child's
// mount namespace): junk moved from it goes to that disk's Trash of the
// user, where the Trash finds, measures and empties it, and the next scan
// never offers that Trash as junk.
TEST(JunkScan, JunkOfAnotherDiskGoesToItsTrashWhichIsNeverJunk)
{
    TempHome home;
    const QString cache = home.mkdir(".cache");
    const std::string image = QFile::encodeName(home.path() + "/disco.img").toStdString();
    if (!runTool("truncate", {"-s", "16M", image}) || !runTool("mkfs.ext4", {"-q", "-F", image}))
        GTEST_SKIP() << "no mkfs.ext4 here";
    const std::string point = QFile::encodeName(cache).toStdString();
    const auto answers = inChild(
        [&] {
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && runTool("mount", {"-o", "loop", image, point});
        },
        [&] {
            Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
            home.write(".cache/app/blob", 40000);
            const QList<JunkItem> found = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
            const JunkScanner::MoveOutcome moved = JunkScanner::outcomeOf(
                found, TrashJob::run({JunkScanner::candidates(found), {}, false, JunkScanner::lastLook(found)}).items);
            const QByteArray trash = QFile::encodeName(cache + "/.Trash-" + QString::number(getuid()));
            const TrashFolder::Contents contents = TrashFolder::measure(trash);
            const QList<JunkItem> again = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
            const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
            return std::vector<qint64>{found.size(), moved.failed.size(), TrashFolder::all().contains(FreedesktopTrash::Place{trash, QFile::encodeName(cache), true}),
                                       contents.count, again.size(), emptying.deleted};
        });
    if (!answers)
        GTEST_SKIP() << "mounting a disk image is not permitted here";
    EXPECT_EQ(*answers, (std::vector<qint64>{1, 0, 1, 1, 0, 1}));
}
