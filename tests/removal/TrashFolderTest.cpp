#include "Locations.h"
#include "Scanner.h"
#include "TempHome.h"
#include "TrashFolder.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

TEST(TrashFolder, MeasureSkipsTheMetadataFile)
{
    TempHome home;
    const QString files = Locations::trashFiles();
    EXPECT_EQ(TrashFolder::measure(files), TrashFolder::Contents{});
    home.write(".local/share/Trash/files/.DS_Store", 6000);
    EXPECT_EQ(TrashFolder::measure(files), TrashFolder::Contents{});
    const QString file = home.write(".local/share/Trash/files/a", 10000);
    home.write(".local/share/Trash/files/folder/b", 20000);
    const TrashFolder::Contents contents = TrashFolder::measure(files);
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
    const int stayed = TrashFolder::emptyEntries(files, info, [](const QByteArray &path) {
        return !path.endsWith("/stuck") && TrashFolder::removeTree(path);
    });
    EXPECT_EQ(stayed, 1);
    EXPECT_FALSE(QFileInfo::exists(files + "/gone"));
    EXPECT_FALSE(QFileInfo::exists(info + "/gone.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(files + "/stuck"));
    EXPECT_TRUE(QFileInfo::exists(info + "/stuck.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(files + "/.DS_Store"));
}

TEST(TrashFolder, LockedEntryIsUnlockedAndDeleted)
{
    TempHome home;
    const QString locked = home.write(".local/share/Trash/files/locked", 10);
    if (!setImmutable(locked, true))
        GTEST_SKIP() << "this file system or account cannot lock files";
    EXPECT_EQ(TrashFolder::emptyEntries(Locations::trashFiles(), Locations::trashInfo()), 0);
    if (QFileInfo::exists(locked))
        setImmutable(locked, false);
    EXPECT_FALSE(QFileInfo::exists(locked));
}
