#include "AdminStandIn.h"
#include "FreedesktopTrash.h"
#include "InChild.h"
#include "Locations.h"
#include "Printers.h"
#include "SearchRoot.h"
#include "StatLog.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"
#include "TrashJob.h"
#include "TrashName.h"
#include "TrashProblem.h"
#include "ScopedMount.h"
#include "Unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <functional>
#include <iostream>

// What the Trash move does with a Trash that is not what it should be, and
// with names already taken: nothing of the user's is ever replaced or
// written through a link. Every case goes through the one Trash job, in a
// home of its own.

namespace {

using Outcome = Trash::Outcome;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file below `folder` with a digest of its bytes, and every folder.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        files.insert(path.mid(folder.size()),
                     info.isDir() ? QByteArray("folder")
                                  : QCryptographicHash::hash(contents(path), QCryptographicHash::Md5).toHex());
    }
    return files;
}

TrashJob::Report moveAll(const SearchRoot &root, const QByteArrayList &paths, bool measure = false)
{
    TrashJob::Plan plan;
    plan.measure = measure;
    for (const QByteArray &path : paths)
        plan.candidates.append({root, path, false, {}});
    return TrashJob::run(plan);
}

bool exists(const QString &path)
{
    struct stat st {};
    return lstat(native(path).constData(), &st) == 0;
}

} // namespace

// A home Trash whose parts are not real folders of the user takes nothing:
// each item stays where it is, the page and the Trash bar learn what stands
// there, naming the very folder, and nothing is written into the folder a
// link points at.
TEST(TrashSafety, AnUnusableHomeTrashTakesNothing)
{
    struct Case {
        const char *name;
        std::function<void(const QString &trash, const QString &documents)> spoil;
        bool needsRoot;
        const char *reason;
        const char *bar;
    };
    const Case cases[] = {
        {"files a link to Documents",
         [](const QString &trash, const QString &documents) {
             QDir().mkpath(trash + "/info");
             QFile::link(documents, trash + "/files");
         },
         false, "a pasta “files” da Lixeira é um atalho", "A pasta “files” da Lixeira é um atalho: nada é medido nem apagado."},
        {"info a link to Documents",
         [](const QString &trash, const QString &documents) {
             QDir().mkpath(trash + "/files");
             QFile::link(documents, trash + "/info");
         },
         false, "a pasta “info” da Lixeira é um atalho", "A pasta “info” da Lixeira é um atalho: nada é medido nem apagado."},
        {"the Trash itself a link into Documents",
         [](const QString &trash, const QString &documents) {
             QDir().mkpath(documents + "/files");
             QDir().mkpath(documents + "/info");
             QFile::link(documents, trash);
         },
         false, "a pasta da Lixeira é um atalho", "A pasta da Lixeira é um atalho: nada é medido nem apagado."},
        {"files a plain file",
         [](const QString &trash, const QString &) {
             QDir().mkpath(trash + "/info");
             writeFile(trash + "/files", "não é pasta");
         },
         false, "tem um arquivo no lugar da pasta “files” da Lixeira",
         "Tem um arquivo no lugar da pasta “files” da Lixeira. Nada pode ir pra Lixeira."},
        {"the Trash itself a plain file",
         [](const QString &trash, const QString &) { writeFile(trash, "não é pasta"); }, false,
         "tem um arquivo no lugar da pasta da Lixeira",
         "Tem um arquivo no lugar da pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"files another user's folder",
         [](const QString &trash, const QString &) {
             QDir().mkpath(trash + "/files");
             QDir().mkpath(trash + "/info");
             ASSERT_EQ(::chown(native(trash + "/files").constData(), 12345, 12345), 0);
         },
         true, "a pasta “files” da Lixeira não é sua", "A pasta “files” da Lixeira não é sua: nada é medido nem apagado."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && getuid() != 0)
            continue;
        TempHome home;
        const QString documents = home.mkdir("Documents");
        writeFile(documents + "/carta.docx", "a carta do usuário");
        writeFile(documents + "/algumapp/config", "dele");
        writeFile(home.path() + "/.cache/carta.docx", QByteArray(3000, 'j'));
        writeFile(home.path() + "/.cache/algumapp/lixo", QByteArray(3000, 'j'));
        QDir().mkpath(QFileInfo(Locations::trashRoot()).path());
        c.spoil(Locations::trashRoot(), documents);
        const QMap<QString, QByteArray> before = snapshot(documents);
        const SearchRoot cache = SearchRoot::stamp(native(home.path() + "/.cache"));

        const TrashJob::Report report = moveAll(
            cache, {native(home.path() + "/.cache/carta.docx"), native(home.path() + "/.cache/algumapp")});

        ASSERT_EQ(report.items.size(), 2);
        for (const TrashJob::Item &item : report.items) {
            EXPECT_EQ(item.outcome, Outcome::Failed) << item.path.constData();
            EXPECT_EQ(TrashJob::reasonOf(item, report.admin), QString::fromUtf8(c.reason));
            EXPECT_TRUE(exists(QFile::decodeName(item.path))) << item.path.constData();
        }
        EXPECT_EQ(snapshot(documents), before);
        EXPECT_EQ(TrashJob::resultOf(report.items).moved, QStringList());
        const TrashFolder::Contents bar = TrashFolder::measure(native(Locations::trashRoot()));
        EXPECT_FALSE(bar.usable());
        EXPECT_EQ(TrashProblem::barLine(bar.state, bar.error, native(Locations::trashRoot()), bar.part),
                  QString::fromUtf8(c.bar));
    }
}

// A home Trash that is not there is made and used; one that cannot be made
// is told as what stopped it: a full disk, a file where the data folder
// should be, no permission to make it. Never as a Trash that is a link or
// not the user's, by the plain move or by the administrator step (which
// then asks for no password); the Trash bar, which makes it as a move
// would, gives the move's reason and that nothing can go there. What could
// not go stays.
TEST(TrashSafety, AHomeTrashThatIsNotThereIsMadeOrToldWhyNot)
{
    enum class Where { Here, OwnDisk, AsNobody };
    struct Case {
        const char *name;
        Where where; // the home's ".local" a small full disk of its own, or driven as nobody
        std::function<void(const QString &local)> spoil;
        const char *reason; // "" when everything went
        const char *bar;    // the Trash bar's line; "" for a Trash made
    };
    const Case cases[] = {
        {"missing, so made", Where::Here, [](const QString &) {}, "", ""},
        {"the disk full before the data folder is made", Where::OwnDisk,
         [](const QString &local) {
             // A folder takes no block but an inode: every inode is taken.
             for (int n = 0; QFile(local + "/enche-" + QString::number(n)).open(QIODevice::WriteOnly); ++n) {
             }
         },
         "faltou espaço no disco",
         "A pasta da Lixeira não pode ser criada: faltou espaço no disco. Nada pode ir pra Lixeira."},
        {"a file where the data folder should be", Where::Here,
         [](const QString &local) { writeFile(local + "/share", "não é pasta"); },
         "um arquivo está no caminho da pasta da Lixeira",
         "Um arquivo está no caminho da pasta da Lixeira. Nada pode ir pra Lixeira."},
        {"no permission in the data folder", Where::AsNobody,
         [](const QString &local) {
             QDir().mkpath(local + "/share");
             ASSERT_EQ(::chmod(native(local + "/share").constData(), 0555), 0);
         },
         "sem permissão pra criar a pasta da Lixeira",
         "Sem permissão pra criar a pasta da Lixeira. Nada pode ir pra Lixeira."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString local = home.mkdir(".local");
        writeFile(local + "/lixo.log", "lixo");
        writeFile(local + "/servico.conf", "do sistema");
        if (c.where == Where::AsNobody)
            Unprivileged::handOver(home.path());
        if (c.where != Where::OwnDisk)
            c.spoil(local);
        const bool made = QByteArray(c.reason).isEmpty();
        // Where the Trash is made the password is asked for, and dismissed.
        const QString adminReason = made ? QStringLiteral("você cancelou a senha de admin") : QString::fromUtf8(c.reason);
        const auto body = [&] {
            const SearchRoot root = SearchRoot::stamp(native(local));
            const TrashJob::Report report = moveAll(root, {native(local + "/lixo.log")});
            const TrashJob::Item item = report.items.value(0);
            bool asked = false;
            TrashJob::Plan adminPlan;
            adminPlan.candidates.append({root, native(local + "/servico.conf"), true});
            const TrashJob::Report admin = TrashJob::run(
                adminPlan, {.admin = [&asked](const QByteArray &) { return asked = true, Trash::AdminRun{126, {}}; }});
            const TrashJob::Item adminItem = admin.items.value(0);
            const TrashFolder::Contents bar = TrashFolder::measure(native(Locations::trashRoot()), true);
            return std::vector<qint64>{qint64(item.outcome),
                                       TrashJob::reasonOf(item, report.admin) == QString::fromUtf8(c.reason),
                                       exists(local + "/lixo.log"),
                                       qint64(adminItem.outcome),
                                       TrashJob::reasonOf(adminItem, admin.admin) == adminReason,
                                       asked,
                                       exists(local + "/servico.conf"),
                                       exists(Locations::trashRoot()),
                                       bar.usable(),
                                       TrashProblem::barLine(bar.state, bar.error, native(Locations::trashRoot()), bar.part)
                                           == QString::fromUtf8(c.bar)};
        };
        std::optional<std::vector<qint64>> answers;
        switch (c.where) {
        case Where::Here: answers = body(); break;
        case Where::OwnDisk:
            answers = inChild(
                [&] {
                    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                        && mount("tmpfs", native(local).constData(), "tmpfs", 0, "size=1m,nr_inodes=16,mode=0755") == 0;
                },
                [&] {
                    // The spoiling fills the disk made for the child.
                    writeFile(local + "/lixo.log", "lixo");
                    writeFile(local + "/servico.conf", "do sistema");
                    c.spoil(local);
                    return body();
                });
            break;
        case Where::AsNobody:
            answers = inChild(
                [] {
                    return getuid() != 0
                        || (setgroups(0, nullptr) == 0 && setgid(Unprivileged::nobody) == 0
                            && setuid(Unprivileged::nobody) == 0);
                },
                body);
            break;
        }
        if (!answers) {
            std::cout << "skipped: mounts of our own are not permitted here\n";
            continue;
        }
        const qint64 failed = qint64(Outcome::Failed);
        const bool barSays = !QByteArray(c.bar).isEmpty();
        EXPECT_EQ(*answers, (std::vector<qint64>{made ? qint64(Outcome::Moved) : failed, 1, !made,
                                                 made ? qint64(Outcome::NeedsAdmin) : failed, 1, made, 1, made, !barSays, 1}))
            << "the move's outcome and reason, the item there, the same three of the administrator step and whether it "
               "asked, the Trash there, the bar's Trash usable and its line";
    }
}

// As a user who may not even open it (the case root never meets), a home
// Trash whose "files" is another user's folder is refused by name, and one
// of the user's own that is closed to the user is told as that: the item
// stays with the page's reason and never goes to another Trash, and the
// Trash bar learns the Trash is not usable rather than empty.
TEST(TrashSafety, AnotherUsersTrashFolderIsRefusedByName)
{
    if (getuid() != 0)
        GTEST_SKIP() << "giving a Trash folder to another user needs root; run as root to drive it as nobody";
    struct Case {
        const char *name;
        const char *part; // the part of the home Trash spoiled
        uid_t owner;      // whom it is given to
        mode_t mode;
        const char *reason;
    };
    const Case cases[] = {
        {"files another's", "/files", 12345, 0700, "a pasta “files” da Lixeira não é sua"},
        {"info another's", "/info", 12345, 0700, "a pasta “info” da Lixeira não é sua"},
        {"the Trash itself another's", "", 12345, 0700, "a pasta da Lixeira não é sua"},
        {"files the user's own, closed to the user", "/files", Unprivileged::nobody, 0,
         "sem permissão pra abrir a pasta “files” da Lixeira"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        writeFile(home.path() + "/.cache/solto.bin", QByteArray(3000, 'j'));
        QDir().mkpath(Locations::trashFiles());
        QDir().mkpath(Locations::trashInfo());
        Unprivileged::handOver(home.path());
        const QByteArray part = native(Locations::trashRoot() + c.part);
        ASSERT_EQ(::chown(part.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(part.constData(), c.mode), 0);
        const QMap<QString, QByteArray> before = snapshot(home.path());
        const SearchRoot cache = SearchRoot::stamp(native(home.path() + "/.cache"));
        const QByteArray item = native(home.path() + "/.cache/solto.bin");
        const QByteArray trash = FreedesktopTrash::homeTrash();

        const auto answers = inChild(
            [] { return setgroups(0, nullptr) == 0 && setgid(Unprivileged::nobody) == 0 && setuid(Unprivileged::nobody) == 0; },
            [&] {
                const TrashJob::Report report = moveAll(cache, {item});
                const QList<FreedesktopTrash::Place> places = FreedesktopTrash::places();
                return std::vector<qint64>{
                    qint64(report.items.value(0).outcome),
                    TrashJob::reasonOf(report.items.value(0), report.admin) == QString::fromUtf8(c.reason),
                    TrashFolder::measure(trash).usable(), !places.isEmpty() && places[0].usable};
            });
        ASSERT_TRUE(answers);
        EXPECT_EQ(*answers, (std::vector<qint64>{qint64(Outcome::Failed), 1, 0, 0}))
            << "outcome, the page's reason, the bar's Trash usable, the listed home Trash usable";
        EXPECT_EQ(snapshot(home.path()), before) << "nothing moved, nothing made";
    }
}

// An entry of "files" that has no restore entry (left by another program)
// is never replaced, and two items of one dotted name both land, the second
// numbered after its whole name.
TEST(TrashSafety, ATakenNameIsNeverReplaced)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    writeFile(files + "/carta.docx", "o que já estava lá");
    QDir().mkpath(info);
    writeFile(home.path() + "/.cache/carta.docx", "lixo");
    writeFile(home.path() + "/.cache/com.velhoapp.player/a", "um");
    writeFile(home.path() + "/.config/com.velhoapp.player/b", "dois");

    const TrashJob::Report cache = moveAll(SearchRoot::stamp(native(home.path() + "/.cache")),
                                           {native(home.path() + "/.cache/carta.docx"),
                                            native(home.path() + "/.cache/com.velhoapp.player")});
    const TrashJob::Report config = moveAll(SearchRoot::stamp(native(home.path() + "/.config")),
                                            {native(home.path() + "/.config/com.velhoapp.player")});

    for (const TrashJob::Item &item : cache.items + config.items)
        EXPECT_EQ(item.outcome, Outcome::Moved) << item.path.constData();
    EXPECT_EQ(contents(files + "/carta.docx"), "o que já estava lá");
    EXPECT_FALSE(exists(info + "/carta.docx.trashinfo"));
    EXPECT_EQ(contents(files + "/carta.docx 2"), "lixo");
    EXPECT_TRUE(contents(info + "/carta.docx 2.trashinfo").contains("Path=" + native(home.path()).toPercentEncoding("/")
                                                                    + "/.cache/carta.docx\n"));
    EXPECT_EQ(contents(files + "/com.velhoapp.player/a"), "um");
    EXPECT_EQ(contents(files + "/com.velhoapp.player 2/b"), "dois");
    EXPECT_TRUE(contents(info + "/com.velhoapp.player 2.trashinfo").contains("/.config/com.velhoapp.player\n"));
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
    EXPECT_EQ(QDir(info).entryList(QDir::Files).size(), 3);
}

// Names whose restore entry would not fit are cut, and keep their number:
// between characters when they are text, by bytes when they are not, never
// to nothing.
TEST(TrashSafety, TrashNamesKeepTheWholeNameAndFitTheFolder)
{
    const QByteArray accented = QByteArray("é").repeated(200); // 400 bytes
    const QByteArray notText(255, '\xA0');
    const QByteArray textThenNot = QByteArray("é").repeated(127) + '\xFF'; // 255 bytes
    const struct {
        QByteArray name;
        int attempt;
        QByteArray expected;
    } cases[] = {
        {"carta.docx", 1, "carta.docx"},
        {"carta.docx", 2, "carta.docx 2"},
        {"com.velhoapp.player", 3, "com.velhoapp.player 3"},
        {QByteArray(255, 'a'), 1, QByteArray(NAME_MAX - 10 - 2, 'a') + " 1"},
        {accented, 12, accented.left(NAME_MAX - 10 - 3) + " 12"},
        {notText, 1, notText.left(NAME_MAX - 10 - 2) + " 1"},
        {notText, 3, notText.left(NAME_MAX - 10 - 2) + " 3"},
        {textThenNot, 1, textThenNot.left(NAME_MAX - 10 - 2) + " 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.left(20).toHex().toStdString());
        const QByteArray name = QByteArray::fromStdString(TrashName::of(c.name.toStdString(), c.attempt));
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size() + 10, NAME_MAX);
        if (TrashName::isUtf8(c.name.toStdString())) {
            EXPECT_TRUE(TrashName::isUtf8(name.toStdString())) << "cut inside a character";
        }
    }
}

// A folder with a disk mounted inside stays where it is, named, the disk
// still mounted there, and the rest of the batch moves: the rename would
// carry that disk into the Trash, where an emptying would reach into it.
// Run as an account without privileges, the folder root's, so no password
// is asked for it either.
TEST(TrashSafety, AFolderHoldingAMountStaysAndTheRestMoves)
{
    TempHome home;
    const QString h = home.path();
    writeFile(h + "/.cache/montado/proprio", "junk");
    QDir().mkpath(h + "/.cache/montado/dentro");
    writeFile(h + "/.cache/outro/lixo", "junk");
    Unprivileged::handOver(h);
    const QByteArray montado = native(h + "/.cache/montado");
    if (getuid() == 0) {
        ASSERT_EQ(::lchown(montado.constData(), 0, 0), 0);
    }
    const QByteArray outro = native(h + "/.cache/outro");
    const QByteArray dentro = montado + "/dentro";
    const SearchRoot root = SearchRoot::stamp(native(h + "/.cache"));
    const auto mountRoot = [](const QByteArray &path) {
        struct statx st {};
        return statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, 0, &st) == 0
            && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    };

    const auto answers = inChild(
        [&] {
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && mount("varrelo-test", dentro.constData(), "tmpfs", 0, "size=1m") == 0
                && setgroups(0, nullptr) == 0 && setgid(Unprivileged::nobody) == 0
                && setuid(Unprivileged::nobody) == 0;
        },
        [&] {
            Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
            TrashJob::Plan plan;
            plan.candidates = {{root, montado, false, {}}, {root, outro, false, {}}};
            plan.admin = true;
            int asked = 0;
            const TrashJob::Report report = TrashJob::run(plan, {.admin = [&asked](const QByteArray &) {
                                                                   ++asked;
                                                                   return Trash::AdminRun{};
                                                               }});
            return std::vector<qint64>{qint64(report.items.value(0).outcome),
                                       TrashJob::reasonOf(report.items.value(0), report.admin)
                                           == QStringLiteral("tem outro disco montado dentro"),
                                       qint64(report.items.value(1).outcome), mountRoot(dentro), asked};
        });
    if (!answers)
        GTEST_SKIP() << "mounts of our own are not permitted here";

    EXPECT_EQ(*answers, (std::vector<qint64>{qint64(Outcome::Failed), 1, qint64(Outcome::Moved), 1, 0}));
    EXPECT_EQ(contents(h + "/.cache/montado/proprio"), "junk");
    EXPECT_FALSE(exists(Locations::trashFiles() + "/montado"));
    EXPECT_FALSE(exists(h + "/.cache/outro"));
    EXPECT_EQ(contents(Locations::trashFiles() + "/outro/lixo"), "junk");
}

// The folder a finder searched is held to what the search found: swapped
// for a link, or for another folder, since, it lets nothing move, while a
// root that was a link at the search is followed to the same folder only.
TEST(TrashSafety, ASearchRootSwappedSinceTheSearchLetsNothingMove)
{
    struct Case {
        const char *name;
        bool rootIsLinkAtSearch;
        std::function<void(const QString &home)> change;
        Outcome outcome;
    };
    const auto swap = [](const QString &home, const QString &target) {
        QFile::remove(home + "/.cache");
        QDir(home + "/.cache").removeRecursively();
        ASSERT_TRUE(QFile::link(home + "/" + target, home + "/.cache"));
    };
    const Case cases[] = {
        {"unchanged", false, [](const QString &) {}, Outcome::Moved},
        {"a real folder swapped for a link", false, [&](const QString &h) { swap(h, "Projects"); }, Outcome::Refused},
        {"a real folder swapped for another folder",
         false,
         [](const QString &h) {
             QDir(h + "/.cache").removeRecursively();
             QDir().rename(h + "/Projects", h + "/.cache");
             QDir().mkpath(h + "/Projects");
         },
         Outcome::Refused},
        {"a link still to the same folder", true, [](const QString &) {}, Outcome::Moved},
        {"a link turned to another folder", true, [&](const QString &h) { swap(h, "Projects"); }, Outcome::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString h = home.path();
        writeFile(h + "/Projects/appx/main.c", "código");
        if (c.rootIsLinkAtSearch) {
            writeFile(h + "/caches-reais/appx/lixo", "lixo");
            ASSERT_TRUE(QFile::link(h + "/caches-reais", h + "/.cache"));
        } else {
            writeFile(h + "/.cache/appx/lixo", "lixo");
        }
        const SearchRoot root = SearchRoot::stamp(native(h + "/.cache"));
        EXPECT_EQ(root.linked, c.rootIsLinkAtSearch);
        c.change(h);
        const QMap<QString, QByteArray> projects = snapshot(h + "/Projects");

        const TrashJob::Report report = moveAll(root, {native(h + "/.cache/appx")});

        ASSERT_EQ(report.items.size(), 1);
        EXPECT_EQ(report.items[0].outcome, c.outcome);
        if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(report.items[0].refusal, "a pasta procurada mudou desde a busca");
        }
        EXPECT_EQ(snapshot(h + "/Projects"), projects);
    }
}

// A path longer than the system's limit is checked, measured and moved like
// any other.
TEST(TrashSafety, APathLongerThanTheLimitMoves)
{
    TempHome home;
    const QByteArray root = native(home.path());
    const QByteArray step(200, 'p');
    int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    QByteArray path = root;
    while (path.size() < 4577 - 210) {
        ASSERT_EQ(mkdirat(fd, step.constData(), 0700), 0);
        const int next = openat(fd, step.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += '/' + step;
    }
    const QByteArray name = QByteArray(4577 - path.size() - 1, 'f');
    const int file = openat(fd, name.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, QByteArray(8192, 'x').constData(), 8192), 8192);
    ::close(file);
    ::close(fd);
    path += '/' + name;
    ASSERT_EQ(path.size(), 4577);

    const TrashJob::Report report = moveAll(SearchRoot::stamp(root), {path}, true);

    ASSERT_EQ(report.items.size(), 1);
    EXPECT_EQ(report.items[0].outcome, Outcome::Moved);
    EXPECT_GT(report.items[0].bytes, 0);
    EXPECT_TRUE(exists(Locations::trashFiles() + "/" + QString::fromStdString(TrashName::of(name.toStdString(), 1))));
    EXPECT_FALSE(Trash::needsAdmin(path));
}

// The administrator step never replaces either: a name taken in the Trash
// while the password dialog is open leaves what holds it alone, and the item
// takes the next name.
TEST(TrashSafety, TheAdministratorStepReplacesNothingTakenWhileItAsks)
{
    TempHome home;
    writeFile(home.path() + "/sistema/servico.conf", "de verdade");
    const QByteArray item = native(home.path() + "/sistema/servico.conf");
    struct stat st {};
    ASSERT_EQ(lstat(item.constData(), &st), 0);
    const Trash::Movers movers{.admin = [](const QByteArray &input) {
        writeFile(Locations::trashFiles() + "/servico.conf", "já estava");
        writeFile(Locations::trashInfo() + "/servico.conf.trashinfo", "[Trash Info]\nPath=/x\n");
        return AdminStandIn::moveHere(input);
    }};
    const Trash::AdminResult result =
        Trash::moveWithAdmin({{SearchRoot::stamp(native(home.path() + "/sistema")), item, ItemIdentity::of(st)}}, movers);

    EXPECT_EQ(result.outcome, Trash::AdminOutcome::Done);
    EXPECT_EQ(contents(Locations::trashFiles() + "/servico.conf"), "já estava");
    EXPECT_EQ(contents(Locations::trashFiles() + "/servico.conf 2"), "de verdade");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(item)));
}

// A reservation left by a run killed between its two steps is taken back at
// the next start; a finished move's, and another program's whole entry that
// a reservation of ours met first, are not, though the journal names them.
TEST(TrashSafety, AReservationWithoutItsItemIsTakenBackAtTheNextStart)
{
    TempHome home;
    writeFile(home.path() + "/.cache/movido.log", "lixo");
    ASSERT_EQ(moveAll(home.path().toUtf8(), {native(home.path() + "/.cache/movido.log")}).items[0].outcome,
              Outcome::Moved);
    const QString info = Locations::trashInfo();
    const QString journal = Locations::state() + "/Varrelo/trash-reservations";
    writeFile(Locations::trashFiles() + "/de-outro-programa", "dele");
    writeFile(info + "/de-outro-programa.trashinfo", FreedesktopTrash::infoText("/x/de-outro-programa", {}));
    // The state a kill between the reservation and the rename leaves: the
    // journal names every reservation tried, kept or not.
    writeFile(info + "/interrompido.log.trashinfo", FreedesktopTrash::infoText("/x/interrompido.log", {}));
    QFile lines(journal);
    ASSERT_TRUE(lines.open(QIODevice::Append));
    for (const char *entry : {"movido.log", "de-outro-programa", "interrompido.log"})
        lines.write(native(info + "/" + entry + ".trashinfo").toPercentEncoding("/") + "\n");
    lines.close();

    FreedesktopTrash::sweepJournal();

    EXPECT_FALSE(exists(info + "/interrompido.log.trashinfo"));
    EXPECT_TRUE(exists(info + "/movido.log.trashinfo"));
    EXPECT_TRUE(exists(Locations::trashFiles() + "/movido.log"));
    EXPECT_TRUE(exists(info + "/de-outro-programa.trashinfo"));
    EXPECT_EQ(contents(Locations::trashFiles() + "/de-outro-programa"), "dele");
    EXPECT_FALSE(exists(journal));
}

// A journal that could be neither read (a file of the user's larger than a
// journal is) nor set aside (every aside name taken) is never written over:
// the move is not written down, so nothing moves, and the page says why.
TEST(TrashSafety, AJournalThatCannotBeSetAsideKeepsTheUsersFile)
{
    TempHome home;
    const QString journal = Locations::state() + "/Varrelo/trash-reservations";
    const QByteArray large(5 << 20, 'u');
    writeFile(journal, large);
    writeFile(journal + ".unreadable", "posto de lado antes");
    for (int n = 2; n <= 100; ++n)
        writeFile(journal + ".unreadable " + QString::number(n), "posto de lado antes");
    writeFile(home.path() + "/.cache/lixo.log", "lixo");
    Unprivileged::handOver(home.path());

    const std::optional<qint64> said = Unprivileged::run([&home] {
        const TrashJob::Item item =
            moveAll(SearchRoot::stamp(native(home.path())), {native(home.path() + "/.cache/lixo.log")}).items.value(0);
        return qint64(item.outcome == Outcome::Failed
                      && item.refusal == TrashProblem::unjournaled(ENOTEMPTY));
    });

    ASSERT_TRUE(said);
    EXPECT_EQ(*said, 1);
    EXPECT_TRUE(contents(journal) == large) << "the user's file was written over";
    EXPECT_EQ(contents(home.path() + "/.cache/lixo.log"), "lixo");
    EXPECT_FALSE(exists(journal + ".unreadable 101"));
}

// An emptying deletes each item before its restore entry; one killed
// between the two leaves that entry without its item, and the next start
// removes it, and only it: not one whose item is there, nor another
// program's reservation the journal does not name.
TEST(TrashSafety, AnEmptyingKilledMidwayLeavesNoRestoreEntryPastTheNextStart)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    for (const char *name : {"a", "b", "c"}) {
        writeFile(files + "/" + name, "lixo");
        writeFile(info + "/" + name + ".trashinfo", FreedesktopTrash::infoText(QByteArray("/x/") + name, {}));
    }
    writeFile(info + "/de-outro-programa.trashinfo", FreedesktopTrash::infoText("/x/de-outro-programa", {}));
    const QByteArray trash = native(Locations::trashRoot());

    // Killed once the second item it deletes is gone.
    int deleted = 0;
    const auto killed = inChild([] { return true; }, [&] {
        (void)TrashFolder::empty(trash, [&deleted](const QByteArray &path) {
            const bool gone = TrashFolder::removeTree(path);
            if (++deleted == 2)
                ::_exit(0);
            return gone;
        });
        return std::vector<qint64>{};
    });
    ASSERT_TRUE(killed);
    const QStringList left = QDir(files).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    const QStringList reserved = QDir(info).entryList(QDir::Files);
    ASSERT_EQ(reserved.size(), 3) << reserved.join(' ').toStdString();

    FreedesktopTrash::sweepJournal();

    EXPECT_EQ(QDir(info).entryList(QDir::Files),
              QStringList({left.first() + ".trashinfo", "de-outro-programa.trashinfo"}));
    EXPECT_EQ(QDir(files).entryList(QDir::Files), left);
    EXPECT_FALSE(exists(Locations::state() + "/Varrelo/trash-reservations"));
}

// The home's disk full to its last byte: an emptying writes its deletions
// down in the room set aside for them at an earlier start, so the Trash is
// emptied whole; one killed between an item and its restore entry leaves
// only what the next start settles. Driven as the Trash's owner, not root.
TEST(TrashSafety, AFullDiskIsEmptiedAndAKillMidwayIsSettled)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    const auto asUser = [](const std::function<std::vector<qint64>()> &fn) {
        return inChild(
            [] {
                const gid_t nobody = Unprivileged::nobody;
                return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(Unprivileged::nobody) == 0;
            },
            fn);
    };
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed after its second item" : "to its end");
        TempHome home;
        const ScopedMount disk(home.path() + "/.local");
        if (!disk.ok())
            GTEST_SKIP() << "mounts are not permitted here";
        const QString files = Locations::trashFiles();
        const QString info = Locations::trashInfo();
        for (const char *name : {"a", "b", "c"}) {
            writeFile(files + "/" + name, "lixo");
            writeFile(info + "/" + name + ".trashinfo", FreedesktopTrash::infoText(QByteArray("/x/") + name, {}));
        }
        writeFile(info + "/de-outro-programa.trashinfo", FreedesktopTrash::infoText("/x/de-outro-programa", {}));
        Unprivileged::handOver(home.path());
        const QString journal = Locations::state() + "/Varrelo/trash-reservations";
        // An earlier start, the disk not full yet.
        ASSERT_TRUE(asUser([] {
            FreedesktopTrash::sweepJournal();
            return std::vector<qint64>{};
        }));
        ASSERT_TRUE(exists(journal + ".room"));
        {
            QFile filler(home.path() + "/.local/enchimento");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1 << 16, 'x');
            while (filler.write(block) > 0) {
            }
        }
        struct statvfs space {};
        ASSERT_EQ(::statvfs(native(home.path() + "/.local").constData(), &space), 0);
        ASSERT_EQ(space.f_bavail, 0u) << "the disk is not full";
        const QByteArray trash = native(Locations::trashRoot());

        int deleted = 0;
        const auto emptied = asUser([&] {
            const TrashFolder::Emptying emptying = TrashFolder::empty(trash, [&](const QByteArray &path) {
                const bool gone = TrashFolder::removeTree(path);
                if (killed && ++deleted == 2)
                    ::_exit(0);
                return gone;
            });
            return std::vector<qint64>{emptying.journalError, emptying.deleted, emptying.stayed};
        });

        ASSERT_TRUE(emptied);
        if (!killed) {
            EXPECT_EQ(*emptied, (std::vector<qint64>{0, 3, 0})) << "error, deleted, stayed";
            EXPECT_EQ(QDir(files).entryList(QDir::Files), QStringList());
            EXPECT_EQ(QDir(info).entryList(QDir::Files), QStringList());
            EXPECT_FALSE(exists(journal));
            continue;
        }
        const QStringList left = QDir(files).entryList(QDir::Files);
        ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
        ASSERT_EQ(QDir(info).entryList(QDir::Files).size(), 3);
        ASSERT_TRUE(exists(journal)) << "the deletions were not written down";
        ASSERT_TRUE(asUser([] {
            FreedesktopTrash::sweepJournal();
            return std::vector<qint64>{};
        }));
        EXPECT_EQ(QDir(info).entryList(QDir::Files),
                  QStringList({left.first() + ".trashinfo", "de-outro-programa.trashinfo"}));
        EXPECT_EQ(QDir(files).entryList(QDir::Files), left);
        EXPECT_FALSE(exists(journal));
    }
}

// The administrator step's mover reserves names too, and its reservations
// are written down before the password is asked. A mover that ran to its
// end leaves no line; one that did not (killed, or past the time-out)
// leaves its lines to the next start, which takes back the name it
// reserved without its item, past a name another program took while the
// dialog was open, and leaves a restore entry that was there before alone.
TEST(TrashSafety, TheAdministratorStepsReservationsAreWrittenDownFirst)
{
    TempHome home;
    const QString journal = Locations::state() + "/Varrelo/trash-reservations";
    const QString info = Locations::trashInfo();
    const QString files = Locations::trashFiles();
    const auto listed = [&home](const char *name) {
        writeFile(home.path() + "/sistema/" + name, "de verdade");
        const QByteArray path = native(home.path() + "/sistema/" + name);
        struct stat st {};
        EXPECT_EQ(lstat(path.constData(), &st), 0);
        return Trash::AdminItem{SearchRoot::stamp(native(home.path() + "/sistema")), path, ItemIdentity::of(st)};
    };
    const Trash::AdminItem killed = listed("servico.conf");
    writeFile(info + "/servico.conf.trashinfo", FreedesktopTrash::infoText("/x/servico.conf", {}));
    bool noted = false;
    const Trash::Movers killedMover{.admin = [&](const QByteArray &) {
        noted = exists(journal);
        writeFile(files + "/servico.conf 2", "de outro programa");
        writeFile(info + "/servico.conf 2.trashinfo", FreedesktopTrash::infoText("/x/servico.conf 2", {}));
        writeFile(info + "/servico.conf 3.trashinfo", FreedesktopTrash::infoText(killed.path, {}));
        return Trash::AdminRun{-2, {}};
    }};

    EXPECT_EQ(Trash::moveWithAdmin({killed}, killedMover).outcome, Trash::AdminOutcome::Failed);
    EXPECT_TRUE(noted) << "the password was asked before the move was written down";
    EXPECT_TRUE(exists(journal));
    FreedesktopTrash::sweepJournal();
    EXPECT_FALSE(exists(info + "/servico.conf 3.trashinfo"));
    EXPECT_TRUE(exists(info + "/servico.conf.trashinfo"));
    EXPECT_TRUE(exists(info + "/servico.conf 2.trashinfo"));
    EXPECT_EQ(contents(files + "/servico.conf 2"), "de outro programa");
    EXPECT_EQ(contents(QFile::decodeName(killed.path)), "de verdade");
    EXPECT_FALSE(exists(journal));

    noted = false;
    const Trash::AdminItem moved = listed("outro.conf");
    const Trash::Movers mover{.admin = [&](const QByteArray &input) {
        noted = exists(journal);
        return AdminStandIn::moveHere(input);
    }};
    EXPECT_EQ(Trash::moveWithAdmin({moved}, mover).outcome, Trash::AdminOutcome::Done);
    EXPECT_TRUE(noted) << "the password was asked before the move was written down";
    EXPECT_EQ(contents(files + "/outro.conf"), "de verdade");
    EXPECT_TRUE(exists(info + "/outro.conf.trashinfo"));
    EXPECT_FALSE(exists(journal));
}

// The sweep at start looks only at the Trashes its journal names: a disk's
// leftover reservation is taken back there, one in a folder that only looks
// like a disk's Trash is not, and another mounted disk that no line names is
// never looked at, so one that hangs holds no move.
TEST(TrashSafety, TheSweepLooksOnlyAtTheTrashesItsJournalNames)
{
    TempHome home;
    const QString uid = QString::number(getuid());
    const QString named = home.mkdir("disco-nomeado");
    const QString other = home.mkdir("disco-parado");
    QDir().mkpath(other + "/.Trash");
    ::chmod(native(other + "/.Trash").constData(), 01777);
    writeFile(home.path() + "/mountinfo", ("40 1 0:90 / " + native(named) + " rw - tmpfs disco rw\n41 1 0:91 / "
                                           + native(other) + " rw - tmpfs parado rw\n"));
    Locations::setMountTable(home.path() + "/mountinfo");
    const QString trash = named + "/.Trash-" + uid;
    QDir().mkpath(trash + "/files");
    writeFile(trash + "/info/sobra.trashinfo", FreedesktopTrash::infoText("sobra", {}));
    const QString lookalike = home.path() + "/Projetos/.Trash-" + uid;
    QDir().mkpath(lookalike + "/files");
    writeFile(lookalike + "/info/notas.trashinfo", "do projeto");
    writeFile(Locations::state() + "/Varrelo/trash-reservations",
              native(trash + "/info/sobra.trashinfo").toPercentEncoding("/") + "\n"
                  + native(lookalike + "/info/notas.trashinfo").toPercentEncoding("/") + "\n");

    const StatLog looks;
    FreedesktopTrash::sweepJournal();

    EXPECT_FALSE(exists(trash + "/info/sobra.trashinfo"));
    EXPECT_EQ(contents(lookalike + "/info/notas.trashinfo"), "do projeto");
    for (const QByteArray &path : looks.paths())
        EXPECT_FALSE(path.startsWith(native(other))) << path.constData();
}

// Another disk's items go to that disk's own Trash, made as the rules say,
// with a restore path relative to the disk; a shared ".Trash" is used only
// when it is a real folder with the sticky bit, and a Trash that is a link
// takes nothing. Nothing is ever copied from one disk to another.
TEST(TrashSafety, AnotherDisksItemsGoToThatDisksTrash)
{
    const QByteArray uid = QByteArray::number(getuid());
    struct Case {
        const char *name;
        std::function<void(const QString &disk)> prepare;
        const char *trash; // relative to the disk; "" when the item stays
    };
    const Case cases[] = {
        {"no Trash yet", [](const QString &) {}, ".Trash-UID"},
        {"a shared sticky .Trash",
         [](const QString &disk) {
             QDir().mkpath(disk + "/.Trash");
             ::chmod(native(disk + "/.Trash").constData(), 01777);
         },
         ".Trash/UID"},
        {"a shared .Trash without the sticky bit",
         [](const QString &disk) {
             QDir().mkpath(disk + "/.Trash");
             ::chmod(native(disk + "/.Trash").constData(), 0777);
         },
         ".Trash-UID"},
        {"a shared .Trash that is a link",
         [](const QString &disk) {
             QDir().mkpath(disk + "/outra");
             ::chmod(native(disk + "/outra").constData(), 01777);
             QFile::link(disk + "/outra", disk + "/.Trash");
         },
         ".Trash-UID"},
        {"the user's Trash a link",
         [uid](const QString &disk) {
             QDir().mkpath(disk + "/pessoal/files");
             QDir().mkpath(disk + "/pessoal/info");
             QFile::link(disk + "/pessoal", disk + "/.Trash-" + QString::fromLatin1(uid));
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString disk = home.mkdir("disco");
        const QString trash = QString::fromLatin1(c.trash).replace("UID", QString::fromLatin1(uid));
        const auto answers = inChild(
            [&] {
                return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                    && mount("tmpfs", native(disk).constData(), "tmpfs", 0, "size=4m") == 0;
            },
            [&] {
                Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
                c.prepare(disk);
                writeFile(disk + "/pasta/item.bin", "no disco");
                const TrashJob::Report report =
                    moveAll(SearchRoot::stamp(native(disk)), {native(disk + "/pasta/item.bin")});
                const bool stayed = exists(disk + "/pasta/item.bin");
                const bool landed = !trash.isEmpty() && contents(disk + "/" + trash + "/files/item.bin") == "no disco";
                const bool relative = !trash.isEmpty()
                                      && contents(disk + "/" + trash + "/info/item.bin.trashinfo").contains(
                                          "\nPath=pasta/item.bin\n");
                const bool homeUntouched = !exists(Locations::trashRoot());
                const bool linkedUntouched =
                    QDir(disk + "/pessoal/files").isEmpty() && QDir(disk + "/outra").isEmpty();
                return std::vector<qint64>{qint64(report.items.value(0).outcome), stayed, landed, relative,
                                           homeUntouched, linkedUntouched};
            });
        if (!answers)
            GTEST_SKIP() << "mounts of our own are not permitted here";
        const bool moves = c.trash[0] != '\0';
        EXPECT_EQ(*answers, (std::vector<qint64>{qint64(moves ? Outcome::Moved : Outcome::Failed), !moves, moves,
                                                 moves, 1, 1}));
    }
}

// On a full disk no item moves with a restore entry that is not whole: the
// item stays where it was and the Trash keeps no entry for it.
TEST(TrashSafety, AFullDiskMovesNothingHalfway)
{
    TempHome home;
    const QString disk = home.mkdir("disco");
    const auto answers = inChild(
        [&] {
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && mount("tmpfs", native(disk).constData(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        },
        [&] {
            Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
            writeFile(disk + "/primeiro.bin", "abre a Lixeira");
            writeFile(disk + "/segundo.bin", "fica");
            const TrashJob::Report first = moveAll(SearchRoot::stamp(native(disk)), {native(disk + "/primeiro.bin")});
            // Fill the disk to its last block.
            QFile filler(disk + "/enche.bin");
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            filler.close();
            const QString info = disk + "/.Trash-" + QString::number(getuid()) + "/info";
            const qsizetype entriesBefore = QDir(info).entryList(QDir::Files).size();
            const TrashJob::Report second = moveAll(SearchRoot::stamp(native(disk)), {native(disk + "/segundo.bin")});
            return std::vector<qint64>{qint64(first.items.value(0).outcome), qint64(second.items.value(0).outcome),
                                       second.items.value(0).posixCode, exists(disk + "/segundo.bin"),
                                       QDir(info).entryList(QDir::Files).size() - entriesBefore};
        });
    if (!answers)
        GTEST_SKIP() << "mounts of our own are not permitted here";
    EXPECT_EQ(*answers, (std::vector<qint64>{qint64(Outcome::Moved), qint64(Outcome::Failed), ENOSPC, 1, 0}));
}
