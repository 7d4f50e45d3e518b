#include "JobOutcome.h"
#include "Locations.h"
#include "RenameHook.h"
#include "SearchRoot.h"
#include "TempHome.h"
#include "ThirdAccount.h"
#include "TrashFolder.h"
#include "TrashJob.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <QDirIterator>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace {

using ThirdAccount::native;

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

// A process of the second account that, each time it is asked, makes its
// file `name` in the folder it was given, and says whether it could.
class SecondAccountWriter
{
public:
    explicit SecondAccountWriter(const QByteArray &folder)
    {
        int ask[2], told[2];
        if (::pipe(ask) != 0 || ::pipe(told) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ask[1]);
            ::close(told[0]);
            const gid_t group = ThirdAccount::second;
            if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(ThirdAccount::second) != 0)
                ::_exit(100);
            const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            char byte = 0;
            while (::read(ask[0], &byte, 1) == 1) {
                const int fd = ::openat(dir, "de-outra-conta", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
                const char answer = fd >= 0 && ::write(fd, "x", 1) == 1 ? 'y' : 'n';
                (void)!::write(told[1], &answer, 1);
            }
            ::_exit(0);
        }
        ::close(ask[0]);
        ::close(told[1]);
        m_ask = ask[1];
        m_told = told[0];
    }
    ~SecondAccountWriter()
    {
        ::close(m_ask);
        ::close(m_told);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SecondAccountWriter(const SecondAccountWriter &) = delete;
    SecondAccountWriter &operator=(const SecondAccountWriter &) = delete;

    // Whether the file was made; any process that holds this object may ask.
    bool write() const
    {
        char answer = 0;
        pollfd p{m_told, POLLIN, 0};
        return ::write(m_ask, "w", 1) == 1 && ::poll(&p, 1, 10000) == 1 && ::read(m_told, &answer, 1) == 1
            && answer == 'y';
    }

private:
    pid_t m_pid = -1;
    int m_ask = -1;
    int m_told = -1;
};

// The entries of the home Trash's items that are not `user`'s.
QStringList notTheUsersInTrash(uid_t user)
{
    QStringList found;
    QDirIterator it(Locations::trashFiles(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(native(path).constData(), &st) == 0 && st.st_uid != user)
            found << path;
    }
    return found;
}

} // namespace

// A folder of the user's own that another account may write in (open to
// all with the sticky bit, or by an access list naming that account), as
// the item or anywhere in it, keeps the item where it is, saying why, with
// no password asked: another account's entry may come into it after any
// look. So the second account writing into it at the last look, just
// before the rename, puts nothing of its own in the user's Trash.
TEST(ThirdAccount, TheUsersOwnMoveLeavesAFolderAnotherAccountMayWriteIn)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    const struct Case {
        const char *what;
        const char *item;    // below ~/.cache
        const char *written; // the folder in it the second account writes in, at the rename of `item`
        bool acl;
    } cases[] = {
        {"sticky, open to all", "pub", "pub", false},
        {"an access list naming the second account", "acl", "acl", true},
        {"such a folder deep inside", "fundo", "fundo/a/tmp", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString cache = home.mkdir(".cache");
        home.write(QStringLiteral(".cache/%1/meu.bin").arg(c.written), 9000);
        Unprivileged::handOver(home.path());
        const QString written = cache + "/" + c.written;
        if (c.acl)
            ASSERT_TRUE(ThirdAccount::letWrite(written, ThirdAccount::second)) << "this disk keeps no access lists";
        else
            ASSERT_EQ(::chmod(native(written).constData(), 01777), 0);
        const SecondAccountWriter writer(native(written));
        const QByteArray item = native(cache + "/" + c.item);
        const SearchRoot root = SearchRoot::stamp(native(cache));
        bool asked = false;

        const std::optional<qint64> said = Unprivileged::run([&]() -> qint64 {
            bool wrote = false;
            RenameHook::beforeRenamesOf(c.item, {[&] { wrote = writer.write(); }});
            TrashJob::Plan plan;
            plan.admin = true;
            plan.candidates.append({root, item});
            const TrashJob::Report report = TrashJob::run(plan, {.admin = [&asked](const QByteArray &) {
                                                                     asked = true;
                                                                     return Trash::AdminRun{126, {}};
                                                                 }});
            RenameHook::beforeRenamesOf({}, {});
            return qint64(report.items.size() == 1 && TrashJob::stayed(report.items[0])
                          && TrashJob::reasonOf(report.items[0], report.admin)
                              == "tem pastas em que outras contas podem escrever")
                + 2 * qint64(wrote) + 4 * qint64(asked);
        });

        ASSERT_TRUE(said);
        EXPECT_EQ(*said, 1) << "1: it stayed, saying why, 2: the second account wrote in it at the rename, 4: a password was asked";
        EXPECT_TRUE(exists(written + "/meu.bin"));
        EXPECT_EQ(notTheUsersInTrash(Unprivileged::uid()), QStringList{});
    }
}

// The user's own move takes nothing of a second account's, wherever it
// lies in the item (a folder of root's open to all, a folder of the user's,
// a folder of root's the user could not move anyway) or whether the item
// is itself the second account's: each stays, and says why, with no
// password asked. So does a folder holding one the user cannot list, whose
// owners are not known. What is all the user's and root's moves.
TEST(ThirdAccount, TheUsersOwnMoveTakesNothingOfAnotherAccount)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString cache = home.mkdir(".cache");
    home.write(".cache/proprio/dados.bin", 9000);
    home.write(".cache/fechada/dados.bin", 9000);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::plantShared(cache));
    ASSERT_TRUE(ThirdAccount::file(cache + "/alheio.bin", ThirdAccount::second));
    ASSERT_TRUE(ThirdAccount::folder(cache + "/fechada/do-root", 0, 0700));

    const struct Row {
        const char *name;
        const char *why; // "" when it moves
    } rows[] = {
        {"pub", "tem partes de outra conta"},
        {"mixed", "tem partes de outra conta"},
        {"rootdir", "tem partes de outra conta"},
        {"alheio.bin", "tem partes de outra conta"},
        {"fechada", "tem partes que não deu pra ler"},
        {"proprio", ""},
    };
    const SearchRoot root = SearchRoot::stamp(native(cache));
    TrashJob::Plan plan;
    plan.admin = true;
    for (const Row &row : rows)
        plan.candidates.append({root, native(cache + "/" + row.name)});
    bool asked = false;
    const std::optional<qint64> matched = Unprivileged::run([&] {
        const TrashJob::Report report = TrashJob::run(plan, {.admin = [&asked](const QByteArray &) {
                                                                 asked = true;
                                                                 return Trash::AdminRun{126, {}};
                                                             }});
        qint64 rowsAsSaid = 0;
        for (qsizetype i = 0; i < report.items.size(); ++i) {
            const TrashJob::Item &item = report.items[i];
            const bool stays = *rows[i].why != '\0';
            if (stays ? TrashJob::stayed(item) && TrashJob::reasonOf(item, report.admin) == rows[i].why
                      : item.outcome == Trash::Outcome::Moved)
                rowsAsSaid |= qint64(1) << i;
        }
        return asked ? -1 : rowsAsSaid;
    });

    ASSERT_TRUE(matched);
    EXPECT_EQ(*matched, (qint64(1) << std::size(rows)) - 1) << "a bit per row as it should end; -1: a password was asked";
    for (const char *kept : {"pub/b2file", "pub/b2dir/f", "mixed/b2file", "rootdir/b2file", "alheio.bin"})
        EXPECT_TRUE(exists(cache + "/" + kept)) << kept;
    EXPECT_FALSE(exists(cache + "/proprio"));
    EXPECT_TRUE(exists(Locations::trashFiles() + "/proprio/dados.bin"));
    EXPECT_EQ(QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"proprio"});
}

// Emptying the Trash never deletes a second account's entry: it deletes
// around it, and the entry holding it stays with its restore entry, named
// by the measure and the emptying as what stays and why. The rest goes.
TEST(ThirdAccount, EmptyingTheTrashNeverDeletesAnotherAccountsEntry)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    home.write(".local/share/Trash/files/solto", 9000);
    home.write(".local/share/Trash/files/mixed/meu", 9000);
    for (const char *name : {"solto", "mixed", "pub", "rootdir"})
        home.write(QStringLiteral(".local/share/Trash/info/%1.trashinfo").arg(name), 10);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::plantShared(files));

    const QByteArray trash = native(Locations::trashRoot());
    const std::optional<qint64> ran = Unprivileged::run([&] {
        const TrashFolder::Contents before = TrashFolder::measure(trash);
        const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
        const TrashFolder::Contents after = TrashFolder::measure(trash);
        QByteArrayList keptBefore = before.others;
        QByteArrayList keptNow = emptying.others;
        QByteArrayList keptAfter = after.others;
        for (QByteArrayList *list : {&keptBefore, &keptNow, &keptAfter})
            std::sort(list->begin(), list->end());
        const QByteArrayList expected{"mixed", "pub", "rootdir"};
        return qint64(keptBefore == expected) + 2 * qint64(keptNow == expected) + 4 * qint64(keptAfter == expected)
            + 8 * qint64(emptying.stayed == 3 && after.count == 3);
    });

    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, 15) << "1: the measure named them, 2: the emptying, 4: the measure after, 8: the counts";
    for (const char *kept : {"pub/b2file", "pub/b2dir/f", "mixed/b2file", "rootdir/b2file"})
        EXPECT_TRUE(exists(files + "/" + kept)) << kept;
    for (const char *name : {"mixed", "pub", "rootdir"})
        EXPECT_TRUE(exists(info + "/" + name + ".trashinfo")) << name;
    EXPECT_FALSE(exists(files + "/mixed/meu"));
    EXPECT_FALSE(exists(files + "/solto"));
    EXPECT_FALSE(exists(info + "/solto.trashinfo"));
}

// An item of the user's holding a folder of root's (an application's data
// with root's "data" and root's file in it) is moved by the administrator
// step, which hands root's folders over, on every way a page moves: the
// user's own rename would carry it into a Trash the user could never
// empty of it. Where the page asks no password, it stays, saying why.
TEST(ThirdAccount, AnItemHoldingRootsFolderGoesThroughThePasswordStep)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    const struct Shape {
        const char *what;
        bool admin;
        const char *allOrNone;
        const char *adminFirst;
        const char *why; // as the item stays when the password is not given
    } shapes[] = {
        {"each as it can", true, "", "", "você cancelou a senha de admin"},
        {"all or none", true, "ficou com os outros", "", "você cancelou a senha de admin"},
        {"what needs the password first", true, "", "ficou pros protegidos", "você cancelou a senha de admin"},
        {"no password step", false, "", "", "tem pastas do admin, que só saem com a senha de admin"},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.what);
        TempHome home;
        home.write(".var/app/org.audc.Cofre/config/ajustes", 900);
        Unprivileged::handOver(home.path());
        const QString apps = home.path() + "/.var/app";
        const QString item = apps + "/org.audc.Cofre";
        ASSERT_TRUE(ThirdAccount::folder(item + "/data", 0, 0755) && ThirdAccount::file(item + "/data/root.bin", 0));
        const SearchRoot root = SearchRoot::stamp(native(apps));

        const std::optional<qint64> said = Unprivileged::run([&]() -> qint64 {
            bool handed = false;
            TrashJob::Plan plan;
            plan.admin = shape.admin;
            plan.allOrNone = QString::fromUtf8(shape.allOrNone);
            plan.adminFirst = QString::fromUtf8(shape.adminFirst);
            plan.candidates.append({root, native(item)});
            const TrashJob::Report report =
                TrashJob::run(plan, {.admin = [&handed, &item](const QByteArray &input) {
                                  handed = input.contains(native(item));
                                  return Trash::AdminRun{126, {}};
                              }});
            const Trash::Result plain = Trash::move({item});
            return qint64(report.items.size() == 1 && report.items[0].outcome == Trash::Outcome::NeedsAdmin
                          && TrashJob::reasonOf(report.items[0], report.admin) == shape.why)
                + 2 * qint64(handed == shape.admin) + 4 * qint64(Trash::needsAdmin(item))
                + 8 * qint64(plain.needsAdmin == QStringList{item} && plain.moved.isEmpty());
        });

        ASSERT_TRUE(said);
        EXPECT_EQ(*said, 15) << "1: it stays needing the password, saying why, 2: handed to the password step when the "
                                "page has one, 4: told as needing it, 8: a plain move leaves it for the password";
        EXPECT_TRUE(exists(item + "/data/root.bin"));
        EXPECT_EQ(QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
}

// A list that goes all or none, as a Flatpak's data does, moved by the
// user: an item the plain move would leave by its rules (a second
// account's file in it, or root's folder open to all in it) is found before
// anything moves, so the user's own items beside it, before it in the
// list, stay too, told as held back; no password is asked.
TEST(ThirdAccount, AnAllOrNoneListLeavesEverythingWhenItsRulesRefuseOneItem)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    const struct Case {
        const char *what;
        const char *refused; // below the home, after "own" in the list
    } cases[] = {
        {"a second account's file inside", ".config/org.tudo.Nada"},
        {"root's folder open to all inside", ".var/app/org.tudo.Nada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString own = home.write(".var/app/org.tudo.Nada/config/meu.conf", 9000);
        home.write(".config/org.tudo.Nada/meu.ini", 100);
        Unprivileged::handOver(home.path());
        const QString refused = home.path() + "/" + c.refused;
        if (QByteArray(c.refused).startsWith(".config"))
            ASSERT_TRUE(ThirdAccount::file(refused + "/alheio.txt", ThirdAccount::second));
        else
            ASSERT_TRUE(ThirdAccount::folder(refused + "/tmp", 0, 01777));
        const QString other = QByteArray(c.refused).startsWith(".config") ? home.path() + "/.var/app/org.tudo.Nada"
                                                                           : home.path() + "/.config/org.tudo.Nada";
        TrashJob::Plan plan;
        plan.admin = true;
        plan.allOrNone = QStringLiteral("ficou com o resto dos dados do app");
        for (const QString &path : {other, refused})
            plan.candidates.append({SearchRoot::stamp(native(QFileInfo(path).path())), native(path)});
        bool asked = false;

        const std::optional<qint64> said = Unprivileged::run([&]() -> qint64 {
            const TrashJob::Report report = TrashJob::run(plan, {.admin = [&asked](const QByteArray &) {
                                                                     asked = true;
                                                                     return Trash::AdminRun{126, {}};
                                                                 }});
            if (report.items.size() != 2)
                return -1;
            const bool heldBack = TrashJob::stayed(report.items[0])
                                  && TrashJob::reasonOf(report.items[0], report.admin) == plan.allOrNone;
            const QString why = TrashJob::reasonOf(report.items[1], report.admin);
            const bool toldWhy = TrashJob::stayed(report.items[1])
                                 && (why == "tem partes de outra conta" || why == "tem pastas em que outras contas podem escrever");
            return qint64(heldBack) + 2 * qint64(toldWhy) + 4 * qint64(asked);
        });

        ASSERT_TRUE(said);
        EXPECT_EQ(*said, 3) << "1: the other item held back, 2: the refused one told why, 4: a password was asked";
        EXPECT_TRUE(exists(own));
        EXPECT_TRUE(exists(home.path() + "/.config/org.tudo.Nada/meu.ini"));
        EXPECT_TRUE(QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

// A folder of root's the user may not change, holding anything, cannot be
// deleted from the user's Trash: the entry that is or holds one stays, is
// never counted in what an emptying frees, and the emptying deletes around
// it. Root's folder that is empty, or that the user may write in, goes.
TEST(ThirdAccount, AnEntryHoldingRootsFolderStaysInTheTrashUncounted)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    home.write(".local/share/Trash/files/solto", 9000);
    home.write(".local/share/Trash/files/app/meu", 9000);
    const QStringList names{"solto", "app", "admin", "fechada", "vazia", "aberta"};
    for (const QString &name : names)
        home.write(".local/share/Trash/info/" + name + ".trashinfo", 10);
    Unprivileged::handOver(home.path());
    ASSERT_TRUE(ThirdAccount::folder(files + "/admin", 0, 0755) && ThirdAccount::file(files + "/admin/root.bin", 0));
    ASSERT_TRUE(ThirdAccount::folder(files + "/app/data", 0, 0755)
                && ThirdAccount::file(files + "/app/data/root.bin", 0));
    ASSERT_TRUE(ThirdAccount::folder(files + "/fechada", 0, 0700)
                && ThirdAccount::file(files + "/fechada/root.bin", 0));
    ASSERT_TRUE(ThirdAccount::folder(files + "/vazia", 0, 0755));
    ASSERT_TRUE(ThirdAccount::folder(files + "/aberta", 0, 0777)
                && ThirdAccount::file(files + "/aberta/meu", Unprivileged::uid()));
    struct stat solto {}, meu {}, aberto {};
    ASSERT_EQ(::lstat(native(files + "/solto").constData(), &solto), 0);
    ASSERT_EQ(::lstat(native(files + "/app/meu").constData(), &meu), 0);
    ASSERT_EQ(::lstat(native(files + "/aberta/meu").constData(), &aberto), 0);
    const qint64 going = qint64(solto.st_blocks + meu.st_blocks + aberto.st_blocks) * 512;

    const QByteArray trash = native(Locations::trashRoot());
    const std::optional<qint64> ran = Unprivileged::run([&] {
        const QByteArrayList kept{"admin", "app", "fechada"};
        const auto sorted = [](QByteArrayList list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        const TrashFolder::Contents before = TrashFolder::measure(trash);
        const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
        const TrashFolder::Contents after = TrashFolder::measure(trash);
        return qint64(sorted(before.roots) == kept && before.unlisted.isEmpty())
            + 2 * qint64(before.size == going) + 4 * qint64(sorted(emptying.roots) == kept && emptying.stayed == 3)
            + 8 * qint64(sorted(after.roots) == kept && after.count == 3 && after.size == 0);
    });

    ASSERT_TRUE(ran);
    EXPECT_EQ(*ran, 15) << "1: the measure named them, 2: counted only what goes, 4: the emptying kept them, "
                           "8: the measure after";
    for (const char *kept : {"admin/root.bin", "app/data/root.bin", "fechada/root.bin"})
        EXPECT_TRUE(exists(files + "/" + kept)) << kept;
    for (const char *gone : {"solto", "app/meu", "vazia", "aberta"})
        EXPECT_FALSE(exists(files + "/" + gone)) << gone;
    for (const char *name : {"admin", "app", "fechada"})
        EXPECT_TRUE(exists(info + "/" + name + ".trashinfo")) << name;
    EXPECT_FALSE(exists(info + "/solto.trashinfo"));
}

// A password step whose mover was cut short after moving an item and
// before handing its folders of root's over leaves that item in the
// Trash, where the user cannot delete them: the step says so, in the
// words every page and the island read from it.
TEST(ThirdAccount, APasswordStepCutShortBeforeItsHandOverSaysSo)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    TempHome home;
    home.write(".var/app/org.audc.Cofre/config/ajustes", 900);
    Unprivileged::handOver(home.path());
    const QString apps = home.path() + "/.var/app";
    const QString item = apps + "/org.audc.Cofre";
    ASSERT_TRUE(ThirdAccount::folder(item + "/data", 0, 0755) && ThirdAccount::file(item + "/data/root.bin", 0));
    const SearchRoot root = SearchRoot::stamp(native(apps));
    const QString inTrash = Locations::trashFiles() + "/org.audc.Cofre";
    const QString restore = Locations::trashInfo() + "/org.audc.Cofre.trashinfo";

    const std::optional<qint64> said = Unprivileged::run([&]() -> qint64 {
        TrashJob::Plan plan;
        plan.admin = true;
        plan.candidates.append({root, native(item)});
        // Killed once its rename was done, before the hand-over: no report.
        const TrashJob::Report report = TrashJob::run(plan, {.admin = [&](const QByteArray &) {
                                                          QFile info(restore);
                                                          if (info.open(QIODevice::WriteOnly))
                                                              info.write("[Trash Info]\n");
                                                          ::rename(native(item).constData(), native(inTrash).constData());
                                                          return Trash::AdminRun{-2, {}};
                                                      }});
        const RunOutcome outcome = JobOutcome::of(1, 0, {}, report.admin);
        return qint64(report.admin == Trash::AdminOutcome::Unfinished)
            + 2 * qint64(report.items.size() == 1 && report.items[0].outcome == Trash::Outcome::Moved)
            + 4 * qint64(outcome.note() == "O movimento com a senha de admin parou no meio")
            + 8 * qint64(outcome.text() == "O movimento com a senha de admin parou no meio: o que foi pra Lixeira "
                                           "ainda tem pastas do admin, que só o admin pode apagar.");
    });

    ASSERT_TRUE(said);
    EXPECT_EQ(*said, 15) << "1: the step tells it unfinished, 2: the item is told moved, 4: the island's words, "
                            "8: the page's";
    EXPECT_TRUE(exists(inTrash + "/data/root.bin"));
}
