#include "Scanner.h"
#include "TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
qint64 blocksOf(const QString &path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}
} // namespace

TEST(AllocatedSize, BasicShapes)
{
    TempHome home;
    const QString file = home.write("a/file.bin", 10000);
    home.mkdir("empty");
    QFile::link(file, home.path() + "/a/link");

    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/missing"), 0);
    EXPECT_EQ(Scanner::allocatedSize(file), blocksOf(file));
    EXPECT_GT(blocksOf(file), 0);
    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/a/link"), 0);
    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/empty"), 0);
    EXPECT_EQ(Scanner::allocatedSize(home.path() + "/a"), blocksOf(file));
    EXPECT_FALSE(Scanner::isDataless(file));
    EXPECT_FALSE(Scanner::isDataless(home.path() + "/missing"));
}
