#include "Scanner.h"
#include "TempHome.h"
#include "TrashFolder.h"
#include "Unprivileged.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 blocksOf(const QString &path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// Writes `bytes` into a new file `name` under the folder `dirFd` and returns
// the bytes it occupies.
qint64 writeAt(int dirFd, const char *name, int bytes)
{
    const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const QByteArray data(bytes, 'x');
    const bool ok = write(fd, data.constData(), size_t(bytes)) == bytes;
    struct stat st;
    fstat(fd, &st);
    close(fd);
    return ok ? qint64(st.st_blocks) * 512 : -1;
}

} // namespace

TEST(AllocatedSize, BasicShapes)
{
    TempHome home;
    const QString file = home.write("a/file.bin", 10000);
    const QString hidden = home.write("a/.hidden", 3000);
    home.mkdir("empty");
    home.mkdir("links");
    QFile::link(file, home.path() + "/a/link");
    QFile::link(home.path() + "/a", home.path() + "/links/to-folder");
    QFile::link(home.path() + "/nowhere", home.path() + "/links/dangling");
    home.write("App.app/Contents/MacOS/App", 20000);
    home.write("App.app/Contents/Info.plist", 500);

    struct Case {
        const char *what;
        QString path;
        qint64 expected;
    };
    const Case cases[] = {
        {"missing", home.path() + "/missing", 0},
        {"file", file, blocksOf(file)},
        {"link to a file", home.path() + "/a/link", 0},
        {"empty folder", home.path() + "/empty", 0},
        {"folder of links only", home.path() + "/links", 0},
        {"folder with a hidden file, links skipped", home.path() + "/a", blocksOf(file) + blocksOf(hidden)},
        {"bundle", home.path() + "/App.app",
         blocksOf(home.path() + "/App.app/Contents/MacOS/App") + blocksOf(home.path() + "/App.app/Contents/Info.plist")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scanner::allocatedSize(c.path), c.expected) << c.what;
    EXPECT_GT(blocksOf(file), 0);
    EXPECT_FALSE(Scanner::isDataless(file));
    EXPECT_FALSE(Scanner::isDataless(home.path() + "/missing"));
}

TEST(AllocatedSize, SparseFileCountsOnlyItsBlocks)
{
    TempHome home;
    const QString path = home.path() + "/sparse";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    ASSERT_TRUE(f.resize(100 * 1000 * 1000));
    f.close();
    const qint64 size = Scanner::allocatedSize(path);
    EXPECT_GE(size, 4096);
    EXPECT_LT(size, 1000 * 1000);
    EXPECT_EQ(size, blocksOf(path));
}

// The same file under two names occupies its blocks once.
TEST(AllocatedSize, HardLinksCountOncePerMeasure)
{
    TempHome home;
    const QString file = home.write("d/one", 8192);
    home.mkdir("d/sub");
    for (const char *other : {"/d/two", "/d/sub/three"})
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(home.path() + other).constData()), 0);
    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/d"), blocksOf(file));
    // Each measure starts afresh.
    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/d/sub"), blocksOf(file));
}

// What cannot be read counts 0 while its siblings still count, and the
// measure says it could not read all of it: its number is then no size.
TEST(AllocatedSize, UnlistableFolderCountsZeroAndSiblingsStillCount)
{
    TempHome home;
    const QString sibling = home.write("top/sibling", 5000);
    home.write("top/locked/inside", 50000);
    home.write("top/blind/inside", 50000);
    Unprivileged::handOver(home.path());
    chmod(QFile::encodeName(home.path() + "/top/locked").constData(), 0);
    // Readable but not searchable: the names list, their sizes cannot be read.
    chmod(QFile::encodeName(home.path() + "/top/blind").constData(), 0444);

    struct Case {
        const char *what;
        QString path;
        qint64 bytes;
        bool whole;
    };
    const Case cases[] = {
        {"a folder holding one it may not enter", home.path() + "/top", blocksOf(sibling), false},
        {"a folder it may not enter", home.path() + "/top/locked", 0, false},
        {"a folder it may list but not enter", home.path() + "/top/blind", 0, false},
        {"a file it may read", sibling, blocksOf(sibling), true},
        {"nothing there", home.path() + "/top/missing", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = QFile::encodeName(c.path);
        const auto measured = Unprivileged::run([path] {
            std::optional<ItemIdentity> seen;
            bool whole = true;
            const qint64 bytes = Scanner::allocatedSize(path, seen, nullptr, &whole);
            return bytes * 2 + (whole ? 1 : 0);
        });
        EXPECT_EQ(measured, c.bytes * 2 + (c.whole ? 1 : 0));
        EXPECT_EQ(Unprivileged::run([path] { return Scanner::allocatedSize(path); }), c.bytes);
    }
    chmod(QFile::encodeName(home.path() + "/top/locked").constData(), 0755);
    chmod(QFile::encodeName(home.path() + "/top/blind").constData(), 0755);
}

// Far deeper than the walk keeps folders open, with files and side folders
// met after each deep branch returns, so parked folders must resume where
// they stopped.
TEST(AllocatedSize, DeepTreeIsWalkedWithoutRecursion)
{
    TempHome home;
    constexpr int depth = 3000;
    const QString rootPath = home.mkdir("deep");
    int fd = open(QFile::encodeName(rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    qint64 expected = 0;
    for (int level = 0; level < depth; ++level) {
        // Names before and after "d" in any listing order.
        expected += writeAt(fd, "a", 100);
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
        if (level % 50 == 0) {
            ASSERT_EQ(mkdirat(fd, "side", 0755), 0);
            const int side = openat(fd, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            expected += writeAt(side, "s", 5000);
            close(side);
        }
        expected += writeAt(fd, "z", 200);
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    expected += writeAt(fd, "bottom", 9000);
    close(fd);
    EXPECT_EQ(Scanner::allocatedSize(rootPath), expected);
    // Deeper than a path may be long, so the temporary folder cannot remove it.
    EXPECT_TRUE(TrashFolder::removeTree(rootPath));
}
