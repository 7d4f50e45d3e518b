#include "Categories.h"
#include "GioHome.h"
#include "JunkScanner.h"
#include "Locations.h"
#include "Printers.h"
#include "Scanner.h"
#include "ScopedMount.h"
#include "TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <dirent.h>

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

TEST(JunkScan, MoveToTrashCountsWhatMovedAndKeepsWhatFailed)
{
    TempHome home;
    GioHome::follow(home);
    home.write("Library/Caches/one/data", 8000);
    home.write("Library/Caches/two/data", 16000);
    home.write("Library/Caches/gone/data", 4000);
    const QList<JunkItem> items = JunkScanner::scan(categoryNamed("userCaches"), otherRoots("userCaches"));
    ASSERT_EQ(items.size(), 3);
    QFile::remove(home.path() + "/Library/Caches/gone/data");
    QDir(home.path() + "/Library/Caches/gone").removeRecursively();

    const JunkScanner::MoveOutcome outcome = JunkScanner::moveToTrash(items);
    ASSERT_EQ(outcome.failed.size(), 1);
    EXPECT_TRUE(outcome.failed[0].url.endsWith("/gone"));
    qint64 moved = 0;
    for (const JunkItem &item : items)
        if (!item.url.endsWith("/gone"))
            moved += item.size;
    EXPECT_EQ(outcome.freed, moved);
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/one/data"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/two.trashinfo"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Caches/one"));

    const JunkScanner::MoveOutcome none = JunkScanner::moveToTrash({});
    EXPECT_EQ(none.freed, 0);
    EXPECT_TRUE(none.failed.isEmpty());
}
