/*
 * Checks which files a scan of a temporary home returns, in what order, and with which sizes and
 * dates. Each test fills a TempHome, scans it with a minimum size and compares paths relative to
 * that home. Larger files are expected first and equal sizes in path order, so the later checks
 * can pick entries by index.
 */
#include "BigFileScanner.h"
#include "Fixture.h"
#include "TempHome.h"

#include <QUrl>
#include <gtest/gtest.h>

using Fixture::allocate;

namespace {

// Cuts off home plus one slash, so home must not end in a slash itself.
QStringList relative(const QList<BigFile> &files, const QString &home)
{
    QStringList out;
    for (const BigFile &f : files)
        out.append(f.url.mid(home.size() + 1));
    return out;
}

} // namespace

TEST(BigFileScanner, ListsRegularFilesOutsideTheExcludedPlaces)
{
    TempHome home;
    const QString h = home.path();
    constexpr qint64 big = 8'192'000;
    allocate(h + "/Documents/filme.mkv", big);
    // Only the Library directly under home is left out; this deeper one must be listed, and its
    // extra 4096 bytes put it first.
    allocate(h + "/Documents/Library/dentro.iso", big + 4096);
    allocate(h + "/Library/Caches/cache.bin", big);
    allocate(h + "/.cache/oculto.bin", big);
    allocate(h + "/Foo.app/Contents/binario", big);
    allocate(h + "/Documents/pequeno.bin", big - 4096);
    QFile::link(h + "/Documents/filme.mkv", h + "/atalho.mkv");
    // Its length passes the threshold, but its holes occupy no blocks.
    Fixture::sparse(h + "/esparso.img", 200'000'000);

    const auto files = BigFileScanner::scan(big, h);
    EXPECT_EQ(relative(files, h), QStringList({"Documents/Library/dentro.iso", "Documents/filme.mkv"}));
    EXPECT_EQ(files.at(1).size, Fixture::allocated(h + "/Documents/filme.mkv"));
    // The threshold is inclusive, in allocated bytes.
    EXPECT_EQ(BigFileScanner::scan(files.at(1).size + 1, h).size(), 1);
}

TEST(BigFileScanner, EqualSizesKeepPathOrderAndDatesComeFromTheRecord)
{
    TempHome home;
    const QString h = home.path();
    allocate(h + "/b.bin", 4'096'000);
    allocate(h + "/a.bin", 4'096'000);
    // Equals the bookmark's modified time, not its added or visited time.
    const QDateTime used = QDateTime(QDate(2020, 5, 17), QTime(10, 0), Qt::UTC);
    writeFile(h + "/.local/share/recently-used.xbel",
                   QStringLiteral("<?xml version=\"1.0\"?><xbel version=\"1.0\">"
                                  "<bookmark href=\"%1\" added=\"2020-05-01T10:00:00.123456Z\" "
                                  "modified=\"2020-05-17T10:00:00.000000Z\" visited=\"2020-05-02T10:00:00Z\"/>"
                                  "</xbel>")
                       .arg(QUrl::fromLocalFile(h + "/b.bin").toString(QUrl::FullyEncoded))
                       .toUtf8());
    const auto files = BigFileScanner::scan(4'096'000, h);
    ASSERT_EQ(relative(files, h), QStringList({"a.bin", "b.bin"}));
    EXPECT_EQ(files.at(1).lastOpened, used);
    ASSERT_TRUE(files.at(0).lastOpened);
    // a.bin has no bookmark, yet still carries a date, which must not be b.bin's.
    EXPECT_NE(*files.at(0).lastOpened, used);
}
