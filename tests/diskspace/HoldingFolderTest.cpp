#include "BigFileScanner.h"
#include "DuplicateFinder.h"
#include "Fixture.h"
#include "FolderKinds.h"
#include "StorageScanner.h"
#include "TempHome.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>

using Fixture::allocate;
using Fixture::content;

namespace {

// What each disk finder says of the items in each kind's folder, as one
// number a child process can hand back: per kind, a bit for the large
// file, the duplicate copy, the map's node of the folder and the map's node
// of the file in it, set when the item is one the move would leave for
// another account's writing.
enum Bit { LargeFile, Copy, MapFolder, MapFile, Bits };

qint64 judged(const QString &documents)
{
    qint64 found = 0;
    const auto set = [&found](qsizetype kind, Bit bit) { found |= qint64(1) << (kind * Bits + bit); };
    const auto kindOf = [](const QString &path) {
        const auto at = std::find_if(std::begin(FolderKinds::kinds), std::end(FolderKinds::kinds),
                                     [&](const FolderKinds::Kind &k) { return path.contains("/" + QString(k.name) + "/"); });
        return at == std::end(FolderKinds::kinds) ? -1 : at - std::begin(FolderKinds::kinds);
    };
    for (const BigFile &f : BigFileScanner::scan(20'000'000, QFileInfo(documents).path()))
        if (const auto kind = kindOf(f.url); kind >= 0 && f.ownership == Ownership::Found::OthersMayWrite)
            set(kind, LargeFile);
    for (const DupGroup &g : DuplicateFinder::find({documents}, 1, [](const QString &) {}))
        for (const DupFile &f : g.files)
            if (const auto kind = kindOf(f.url); kind >= 0 && f.ownership == Ownership::Found::OthersMayWrite)
                set(kind, Copy);
    const std::optional<StorageScanner::Measured> map = StorageScanner::build(documents);
    if (!map)
        return found;
    for (const StorageScanner::Measured &folder : map->children) {
        const auto kind = kindOf(documents + "/" + QString::fromStdString(folder.name) + "/");
        if (kind < 0)
            continue;
        if (folder.held == StorageScanner::Held::OthersMayWrite)
            set(kind, MapFolder);
        for (const StorageScanner::Measured &file : folder.children)
            if (!file.isOther && file.held == StorageScanner::Held::OthersMayWrite)
                set(kind, MapFile);
    }
    return found;
}

} // namespace

// A file in a folder another account may write in (open to all, sticky or
// not; its group another account's; an access list letting one write) is
// one the move leaves, whatever the file itself is: the large files, the
// duplicates and the map say so from the search on, as root and as an
// ordinary user; a file in a closed folder beside them is free to go.
TEST(FolderThatHoldsAnItem, EveryDiskFinderLeavesWhatLiesInAFolderAnotherAccountMayWriteIn)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving folders to other groups and accounts needs root";
    qint64 expected = 0;
    for (qsizetype kind = 0; kind < qsizetype(std::size(FolderKinds::kinds)); ++kind)
        if (FolderKinds::kinds[kind].othersMayWrite)
            expected |= qint64(0b1111) << (kind * Bits);

    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "as an ordinary user" : "as root");
        TempHome home;
        const QString documents = home.path() + "/Documents";
        const QByteArray photo = content(1'200'000, 7);
        writeFile(documents + "/original.jpg", photo);
        for (const FolderKinds::Kind &kind : FolderKinds::kinds) {
            allocate(documents + "/" + kind.name + "/grande.bin", 21'000'000);
            writeFile(documents + "/" + kind.name + "/copia.jpg", photo);
        }
        if (plain)
            Unprivileged::handOver(home.path());
        QString why;
        if (!FolderKinds::makeAll(documents, plain ? Unprivileged::uid() : 0, &why))
            GTEST_SKIP() << why.toStdString();
        const std::optional<qint64> found =
            plain ? Unprivileged::run([documents] { return judged(documents); }) : judged(documents);
        EXPECT_EQ(found, expected);
    }
}
