#include "FileFlags.h"
#include "InChild.h"
#include "Locations.h"
#include "Scanner.h"
#include "TempHome.h"
#include "TrashFolder.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

namespace {

// Runs `fn` in a child process with a mount namespace of its own in which
// each (source, target) folder pair is bind-mounted, and hands back its
// answers; nullopt where such mounts are not permitted. The mounts end with
// the child.
std::optional<std::vector<qint64>> withBindMounts(const QList<QPair<QString, QString>> &binds,
                                                  const std::function<std::vector<qint64>()> &fn)
{
    const auto mountAll = [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        for (const auto &[source, target] : binds)
            if (mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                      nullptr) != 0)
                return false;
        return true;
    };
    return inChild(mountAll, fn);
}

} // namespace

TEST(TrashFolder, MeasureSkipsTheMetadataFile)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QByteArray trash = QFile::encodeName(Locations::trashRoot());
    // Not there yet, then without its "info": missing, and empty.
    const TrashFolder::Contents missing{0, 0, FreedesktopTrash::State::Missing};
    EXPECT_EQ(TrashFolder::measure(trash), missing);
    home.write(".local/share/Trash/files/.DS_Store", 6000);
    EXPECT_EQ(TrashFolder::measure(trash), missing);
    const QString file = home.write(".local/share/Trash/files/a", 10000);
    home.write(".local/share/Trash/files/folder/b", 20000);
    const TrashFolder::Contents contents = TrashFolder::measure(trash);
    EXPECT_EQ(contents.count, 2);
    EXPECT_EQ(contents.size, Scanner::allocatedSize(file) + Scanner::allocatedSize(files + "/folder"));
}

// Deleting for good must never reach through a link to what it points at.
TEST(TrashFolder, RemovalDeletesLinksNotTheirTargets)
{
    TempHome home;
    const QString keep = home.write("outside/keep", 100);
    const QString trash = home.mkdir("trash");
    QFile::link(home.path() + "/outside", trash + "/link-to-folder");
    home.write("trash/folder/file", 100);
    QFile::link(home.path() + "/outside", trash + "/folder/inner-link");
    QFile::link(keep, trash + "/folder/file-link");

    EXPECT_TRUE(TrashFolder::removeTree(trash + "/link-to-folder"));
    EXPECT_TRUE(TrashFolder::removeTree(trash + "/folder"));
    EXPECT_TRUE(TrashFolder::removeTree(trash + "/already-gone"));
    EXPECT_TRUE(QFileInfo::exists(keep));
    EXPECT_TRUE(QDir(trash).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

TEST(TrashFolder, RemovesTreesDeeperThanAPath)
{
    TempHome home;
    const QString root = home.mkdir("deep");
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < 3000; ++level) {
        ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
        if (level % 100 == 0) {
            ASSERT_EQ(mkdirat(fd, "side", 0755), 0);
        }
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
    EXPECT_TRUE(TrashFolder::removeTree(root));
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST(TrashFolder, WhatCannotBeDeletedStaysAndSiblingsGo)
{
    TempHome home;
    home.write("trash/entry/readonly/file", 100);
    home.write("trash/entry/plain", 100);
    Unprivileged::handOver(home.path());
    chmod(QFile::encodeName(home.path() + "/trash/entry/readonly").constData(), 0555);

    const QString entry = home.path() + "/trash/entry";
    EXPECT_EQ(Unprivileged::run([entry] { return qint64(TrashFolder::removeTree(entry)); }), 0);
    EXPECT_TRUE(QFileInfo::exists(entry + "/readonly/file"));
    EXPECT_FALSE(QFileInfo::exists(entry + "/plain"));
    chmod(QFile::encodeName(entry + "/readonly").constData(), 0755);
}

// An emptying takes each deleted entry's restore entry, and every restore
// entry whose item is not there (one a kill midway left, its name taken for
// good otherwise); one whose item stays keeps it, and so does a third
// account's.
TEST(TrashFolder, EmptyingTakesEachEntrysRestoreInfo)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    home.write(".local/share/Trash/files/.DS_Store", 10);
    for (const char *name : {"gone", "stuck"}) {
        home.write(QString(".local/share/Trash/files/") + name, 10);
        home.write(QString(".local/share/Trash/info/") + name + ".trashinfo", 10);
    }
    home.write(".local/share/Trash/info/lixo-07366.tmp.trashinfo", 10);
    home.write(".local/share/Trash/info/alheio.trashinfo", 10);
    ASSERT_EQ(::lchown(QFile::encodeName(info + "/alheio.trashinfo").constData(), 65533, 65533), 0);
    const TrashFolder::Emptying emptying =
        TrashFolder::empty(QFile::encodeName(Locations::trashRoot()), [](const QByteArray &path) {
            return !path.endsWith("/stuck") && TrashFolder::removeTree(path);
        });
    EXPECT_EQ(emptying.stayed, 1);
    EXPECT_EQ(emptying.deleted, 1);
    EXPECT_FALSE(QFileInfo::exists(files + "/gone"));
    EXPECT_FALSE(QFileInfo::exists(info + "/gone.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(files + "/stuck"));
    EXPECT_TRUE(QFileInfo::exists(info + "/stuck.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(files + "/.DS_Store"));
    EXPECT_FALSE(QFileInfo::exists(info + "/lixo-07366.tmp.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(info + "/alheio.trashinfo"));
}

TEST(TrashFolder, LockedEntryIsUnlockedAndDeleted)
{
    TempHome home;
    const QString locked = home.write(".local/share/Trash/files/locked", 10);
    if (!setImmutable(locked, true))
        GTEST_SKIP() << "this file system or account cannot lock files";
    EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0);
    if (QFileInfo::exists(locked))
        setImmutable(locked, false);
    EXPECT_FALSE(QFileInfo::exists(locked));
}

// What is mounted inside the Trash, as an entry or deeper, is neither counted
// nor deleted: the entries holding it stay, named, with their restore
// entries, and everything else goes.
TEST(TrashFolder, WhatIsMountedInsideTheTrashIsLeftInPlace)
{
    TempHome home;
    const QString keep = home.write("outside/keep", 50000);
    const QString deep = home.write("outside/sub/deep", 50000);
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    home.mkdir(".local/share/Trash/files/mounted");
    home.mkdir(".local/share/Trash/files/folder/inner");
    const QString own = home.write(".local/share/Trash/files/folder/own", 20000);
    const QString plain = home.write(".local/share/Trash/files/plain", 30000);
    for (const char *name : {"mounted", "folder", "plain"})
        home.write(QString(".local/share/Trash/info/") + name + ".trashinfo", 10);
    const qint64 counted = Scanner::allocatedSize(own) + Scanner::allocatedSize(plain);

    const auto answers = withBindMounts(
        {{home.path() + "/outside", files + "/mounted"}, {home.path() + "/outside", files + "/folder/inner"}},
        [&] {
            const QByteArray trash = QFile::encodeName(Locations::trashRoot());
            const TrashFolder::Contents before = TrashFolder::measure(trash);
            const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
            const TrashFolder::Contents after = TrashFolder::measure(trash);
            const auto kept = [](QByteArrayList names) {
                std::sort(names.begin(), names.end());
                return names == QByteArrayList{"folder", "mounted"};
            };
            return std::vector<qint64>{before.count, before.size, emptying.stayed, kept(emptying.mounted),
                                       after.count, after.size, kept(before.mounted), kept(after.mounted)};
        });
    if (!answers)
        GTEST_SKIP() << "mounts of our own are not permitted here";
    ASSERT_EQ(answers->size(), 8u);
    EXPECT_EQ((*answers)[0], 3);
    EXPECT_EQ((*answers)[1], counted);
    EXPECT_EQ((*answers)[2], 2);
    EXPECT_EQ((*answers)[3], 1);
    EXPECT_EQ((*answers)[4], 2);
    EXPECT_EQ((*answers)[5], 0);
    EXPECT_EQ((*answers)[6], 1) << "the entries a mount keeps, named by the measure";
    EXPECT_EQ((*answers)[7], 1);

    EXPECT_TRUE(QFileInfo::exists(keep));
    EXPECT_TRUE(QFileInfo::exists(deep));
    EXPECT_TRUE(QFileInfo::exists(files + "/folder/inner"));
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_TRUE(QFileInfo::exists(info + "/mounted.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(info + "/folder.trashinfo"));
    EXPECT_FALSE(QFileInfo::exists(info + "/plain.trashinfo"));
}

// Files that share their data are counted once, as the emptying frees them
// once.
TEST(TrashFolder, MeasureCountsAFileWithSeveralNamesOnce)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString first = home.write(".local/share/Trash/files/a/data", 40000);
    home.mkdir(".local/share/Trash/files/b");
    ASSERT_EQ(link(QFile::encodeName(first).constData(), QFile::encodeName(files + "/b/data").constData()), 0);
    EXPECT_EQ(TrashFolder::measure(QFile::encodeName(Locations::trashRoot())),
              (TrashFolder::Contents{Scanner::allocatedSize(first), 2, FreedesktopTrash::State::Missing}))
        << "its \"info\" is not there yet";
}

// A Trash that cannot be changed is left whole, never hollowed out, and the
// emptying says so.
TEST(TrashFolder, AReadOnlyTrashKeepsEveryEntryWhole)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    const QString inside = home.write(".local/share/Trash/files/folder/file", 100);
    home.write(".local/share/Trash/files/plain", 100);
    home.write(".local/share/Trash/info/plain.trashinfo", 10);
    Unprivileged::handOver(home.path());
    chmod(QFile::encodeName(files).constData(), 0555);

    const QString info = Locations::trashInfo();
    const auto answer = Unprivileged::run([&] {
        const TrashFolder::Emptying emptying = TrashFolder::empty(QFile::encodeName(Locations::trashRoot()));
        return qint64(emptying.stayed) * 10 + qint64(emptying.readOnly);
    });
    chmod(QFile::encodeName(files).constData(), 0755);
    EXPECT_EQ(answer, 21);
    EXPECT_TRUE(QFileInfo::exists(inside));
    EXPECT_TRUE(QFileInfo::exists(files + "/plain"));
    EXPECT_TRUE(QFileInfo::exists(info + "/plain.trashinfo"));
}

// An emptying writes down what it deletes before it deletes it, as a move
// does; when its journal's folder cannot be written (a link, or closed to
// the user), nothing is deleted, not even a restore entry, and it says why.
TEST(TrashFolder, AnEmptyingThatCannotWriteItsJournalDeletesNothing)
{
    struct Case {
        const char *name;
        std::function<void(const QString &state)> make;
        bool unprivileged;
        int error;
    };
    const Case cases[] = {
        {"a link", [](const QString &state) {
             ASSERT_TRUE(QDir().mkpath(state + "-real"));
             ASSERT_TRUE(QFile::link(state + "-real", state));
         }, false, ELOOP},
        {"closed to the user", [](const QString &state) {
             ASSERT_TRUE(QDir().mkpath(state));
             ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0500), 0);
         }, true, EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString files = Locations::trashFiles();
        const QString info = Locations::trashInfo();
        for (const char *name : {"a", "b", "c"}) {
            home.write(QString(".local/share/Trash/files/") + name, 100);
            home.write(QString(".local/share/Trash/info/") + name + ".trashinfo", 10);
        }
        home.write(".local/share/Trash/files/pasta/dentro", 100);
        home.write(".local/share/Trash/info/sem-item.trashinfo", 10);
        const QString state = Locations::state() + "/Varrelo";
        c.make(state);
        const auto emptied = [] {
            const TrashFolder::Emptying e = TrashFolder::empty(QFile::encodeName(Locations::trashRoot()));
            return qint64(e.journalError) * 1000 + qint64(e.deleted) * 100 + qint64(e.stayed);
        };
        std::optional<qint64> answer;
        if (c.unprivileged) {
            Unprivileged::handOver(home.path());
            answer = Unprivileged::run(emptied);
        } else {
            answer = emptied();
        }
        ::chmod(QFile::encodeName(state).constData(), 0700);
        EXPECT_EQ(answer, qint64(c.error) * 1000 + 4);
        EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
        EXPECT_TRUE(QFileInfo::exists(files + "/pasta/dentro"));
        EXPECT_EQ(QDir(info).entryList(QDir::Files).size(), 4) << "a restore entry went";
    }
}

// A folder of the user's in the Trash that cannot be listed hides what it
// holds: the measure names it, as one an emptying cannot take whole.
TEST(TrashFolder, AnUnlistableFolderIsNamed)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    home.write(".local/share/Trash/files/fechada/dentro", 100);
    home.write(".local/share/Trash/files/aberta/fechada-dentro/x", 100);
    home.write(".local/share/Trash/files/solto", 100);
    Unprivileged::handOver(home.path());
    for (const QString &folder : {files + "/fechada", files + "/aberta/fechada-dentro"})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
    const auto answer = Unprivileged::run([] {
        const TrashFolder::Contents c = TrashFolder::measure(QFile::encodeName(Locations::trashRoot()));
        return qint64(c.count) * 10 + qint64(c.unlisted == QByteArrayList({"aberta", "fechada"})
                                             || c.unlisted == QByteArrayList({"fechada", "aberta"}));
    });
    for (const QString &folder : {files + "/fechada", files + "/aberta/fechada-dentro"})
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(answer, 31);
}

// A Trash whose "files" or "info" is not a real folder of this user is not
// a Trash to measure or empty: with "files" a link to the documents, the
// documents are neither counted nor deleted.
TEST(TrashFolder, ATrashWhoseFoldersAreNotRealFoldersOfTheUserIsLeftAlone)
{
    // Each makes its case and answers what must still be there after, or
    // nullopt when this account cannot make it.
    const struct {
        const char *name;
        std::function<std::optional<QStringList>(TempHome &)> make;
    } cases[] = {
        {"files is a link to the documents",
         [](TempHome &h) -> std::optional<QStringList> {
             if (!QFile::link(h.path() + "/Documents", h.path() + "/.local/share/Trash/files"))
                 return std::nullopt;
             return QStringList{};
         }},
        {"info is a link to the documents",
         [](TempHome &h) -> std::optional<QStringList> {
             const QString kept = h.write(".local/share/Trash/files/velho.txt", 3000);
             if (!QFile::link(h.path() + "/Documents", h.path() + "/.local/share/Trash/info"))
                 return std::nullopt;
             return QStringList{kept};
         }},
        {"the Trash folder is a link to a folder of the documents",
         [](TempHome &h) -> std::optional<QStringList> {
             QDir(h.path() + "/.local/share/Trash").removeRecursively();
             const QString kept = h.write("Documents/lixeira/files/velho.txt", 3000);
             h.mkdir("Documents/lixeira/info");
             if (!QFile::link(h.path() + "/Documents/lixeira", h.path() + "/.local/share/Trash"))
                 return std::nullopt;
             return QStringList{kept};
         }},
        {"files is a file",
         [](TempHome &h) -> std::optional<QStringList> {
             return QStringList{h.write(".local/share/Trash/files", 3000)};
         }},
        {"files belongs to another user",
         [](TempHome &h) -> std::optional<QStringList> {
             const QString files = h.mkdir(".local/share/Trash/files");
             const QString kept = h.write(".local/share/Trash/files/alheio.txt", 3000);
             if (getuid() != 0
                 || chown(QFile::encodeName(files).constData(), Unprivileged::nobody, Unprivileged::nobody) != 0)
                 return std::nullopt;
             return QStringList{kept};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        QStringList kept;
        for (const char *name : {"a.odt", "b.pdf", "c.txt"})
            kept << home.write(QString("Documents/") + name, 500'000);
        home.mkdir(".local/share/Trash");
        const std::optional<QStringList> more = c.make(home);
        if (!more) {
            std::cout << "[ SKIPPED  ] " << c.name << ": this account cannot make it\n";
            continue;
        }
        kept << *more;
        const QByteArray trash = QFile::encodeName(Locations::trashRoot());
        const TrashFolder::Contents measured = TrashFolder::measure(trash);
        EXPECT_FALSE(measured.usable());
        EXPECT_EQ(measured.size, 0);
        EXPECT_EQ(measured.count, 0);
        const TrashFolder::Emptying emptying = TrashFolder::empty(trash);
        EXPECT_TRUE(emptying.unusable);
        EXPECT_EQ(emptying.deleted, 0);
        for (const QString &path : kept)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
}

namespace {

// A mount table with one line per (mount point, type), its points written
// as the kernel escapes them; each point a disk of its own.
QString mountTable(const TempHome &home, const QList<QPair<QByteArray, QByteArray>> &mounts)
{
    QByteArray text;
    int id = 20;
    QMap<QByteArray, int> disks;
    for (const auto &[point, type] : mounts) {
        QByteArray escaped = point;
        escaped.replace(" ", "\\040");
        const int disk = disks.contains(point) ? disks[point] : disks.insert(point, int(disks.size()) + 1).value();
        text += QByteArray::number(id++) + " 1 8:" + QByteArray::number(disk) + " / " + escaped
                + " rw,relatime shared:1 - " + type + " /dev/x rw\n";
    }
    const QString path = home.write("mountinfo", 0);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

} // namespace

// The Trash folders of the user on every mounted disk, by the freedesktop
// rules: "<top>/.Trash/<uid>" under a real sticky ".Trash", and
// "<top>/.Trash-<uid>"; one that is a link or another user's is there but
// not usable; none on a kernel view; each once.
TEST(TrashFolder, EveryDisksTrashOfTheUserIsFound)
{
    TempHome home;
    const QString h = home.path();
    const QString uid = QString::number(getuid());
    const QString own = "/.Trash-" + uid;
    home.mkdir("d1" + own + "/files");
    home.mkdir("d2/.Trash/" + uid + "/files");
    chmod(QFile::encodeName(h + "/d2/.Trash").constData(), 01777);
    home.mkdir("d3/elsewhere/files");
    QFile::link(h + "/d3/elsewhere", h + "/d3" + own);
    home.mkdir("d4/.Trash/" + uid + "/files"); // not sticky: not a shared Trash
    home.mkdir("d5" + own + "/files");         // on a kernel view
    home.mkdir("d 6" + own + "/files");        // a space in the mount point
    home.mkdir("d7/.Trash/" + uid);
    chmod(QFile::encodeName(h + "/d7/.Trash").constData(), 01777);
    home.mkdir("d7" + own);                    // both forms on one disk
    const QString d8 = home.mkdir("d8" + own);
    const bool root = getuid() == 0;
    if (root) {
        // Another user's folder under our name: never ours to empty.
        ASSERT_EQ(chown(QFile::encodeName(d8).constData(), Unprivileged::nobody, Unprivileged::nobody), 0);
    }
    Locations::setMountTable(mountTable(home, {{QFile::encodeName(h + "/d1"), "ext4"},
                                               {QFile::encodeName(h + "/d2"), "vfat"},
                                               {QFile::encodeName(h + "/d3"), "ext4"},
                                               {QFile::encodeName(h + "/d4"), "ext4"},
                                               {QFile::encodeName(h + "/d5"), "proc"},
                                               {QFile::encodeName(h + "/d 6"), "tmpfs"},
                                               {QFile::encodeName(h + "/d7"), "xfs"},
                                               {QFile::encodeName(h + "/d1"), "ext4"},
                                               {QFile::encodeName(h + "/d8"), "ext4"}}));

    const auto place = [&h](const QString &disk, const QString &trash, bool usable) {
        return FreedesktopTrash::Place{QFile::encodeName(h + disk + trash), QFile::encodeName(h + disk), usable};
    };
    const QList<FreedesktopTrash::Place> expected{
        {QFile::encodeName(Locations::trashRoot()), {}, true},
        place("/d1", own, true),
        place("/d2", "/.Trash/" + uid, true),
        place("/d3", own, false), // a link: there, but never used
        place("/d 6", own, true),
        place("/d7", "/.Trash/" + uid, true),
        place("/d7", own, true),
        place("/d8", own, !root),
    };
    EXPECT_EQ(TrashFolder::all(), expected);
}

// A disk mounted for real (a memory disk in a mount namespace of a child):
// its Trash of the user is found through the kernel's own mount table,
// measured and emptied like the home Trash.
TEST(TrashFolder, ADiskMountedForRealHasItsTrashFound)
{
    TempHome home;
    const QString disk = home.mkdir("disco");
    const QByteArray uid = QByteArray::number(getuid());
    const auto answers = inChild(
        [&] {
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=4m") == 0;
        },
        [&] {
            Locations::setMountTable(QStringLiteral("/proc/self/mountinfo"));
            const QString trash = disk + "/.Trash-" + QString::fromLatin1(uid);
            QDir().mkpath(trash + "/files");
            QDir().mkpath(trash + "/info");
            QFile item(trash + "/files/velho.bin");
            item.open(QIODevice::WriteOnly);
            item.write(QByteArray(40000, 'x'));
            item.close();
            QFile(trash + "/info/velho.bin.trashinfo").open(QIODevice::WriteOnly);
            const qint64 allocated = Scanner::allocatedSize(trash + "/files/velho.bin");
            const bool found = TrashFolder::all().contains(
                FreedesktopTrash::Place{QFile::encodeName(trash), QFile::encodeName(disk), true});
            const TrashFolder::Contents contents = TrashFolder::measure(QFile::encodeName(trash));
            const TrashFolder::Emptying emptying = TrashFolder::empty(QFile::encodeName(trash));
            return std::vector<qint64>{found, contents.count, contents.size == allocated && allocated > 0,
                                       emptying.deleted,
                                       QFileInfo::exists(trash + "/files/velho.bin"),
                                       QFileInfo::exists(trash + "/info/velho.bin.trashinfo")};
        });
    if (!answers)
        GTEST_SKIP() << "mounts of our own are not permitted here";
    EXPECT_EQ(*answers, (std::vector<qint64>{1, 1, 1, 1, 0, 0}));
}
