/*
 * Creates files whose names are not valid UTF-8 through raw system calls, then runs them through
 * the junk scan, the storage map, the large file search and the duplicate search. Tests that need
 * files start from a ForeignHome, fill its folders with byte paths, let a scanner or model work,
 * and compare paths as bytes. Those that move items then look at the disk itself, both in the
 * source folder and in the Trash.
 */
#include "CleanupModel.h"
#include "DuplicatesModel.h"
#include "Fixture.h"
#include "GioHome.h"
#include "JunkScanner.h"
#include "LargeFilesModel.h"
#include "Locations.h"
#include "NativePath.h"
#include "StorageModel.h"
#include "StorageScanner.h"
#include "TempHome.h"
#include "TrashFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Names in Latin-1, as an old disk or archive leaves them, through every
// scanner and into the desktop's Trash. Two of them differ only in bytes that
// show as the same replacement character, so only the bytes tell them apart.
namespace {

constexpr qint64 mib = 1'048'576;

// Takes bytes so that the name reaches the system unconverted. lstat looks at a link itself, so a
// link with a missing target still counts as existing; a failed call reads as absent.
bool exists(const QByteArray &path)
{
    struct stat st;
    return lstat(path.constData(), &st) == 0;
}

// With `allocate` above zero, blocks are reserved before the data is written, so empty data with
// 25 * mib gives a file of 25 MiB without writing its content. The parent folder must already
// exist. A failed ASSERT leaves only this helper, and the calling test goes on.
void writeBytes(const QByteArray &path, const QByteArray &data, qint64 allocate = 0)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    if (allocate > 0)
        posix_fallocate(fd, 0, allocate);
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
}

// Declaration order matters: `h` is initialised from `home`, so `home` must come first. The
// destructor body runs before the members are destroyed, so the Trash is emptied while the
// temporary folder still exists.
struct ForeignHome
{
    TempHome home;
    QByteArray h = QFile::encodeName(home.path());
    ForeignHome()
    {
        GioHome::follow(home);
        home.mkdir("Library/Caches");
        home.mkdir("mapa");
        home.mkdir("Documents");
    }
    // The temporary folder's own removal goes through text and cannot remove them.
    ~ForeignHome() { EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0); }
};

} // namespace

TEST(ForeignNames, DisplayNamesLoseBytesAndKeysDoNot)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // The second name holds the replacement character itself, properly encoded, so it survives the
    // trip through text. The first decodes to that same text from different bytes, which is why
    // text cannot serve as its identity.
    const QList<Case> cases = {
        {"/a/caf\xe9", false},         {"/a/caf\xef\xbf\xbd", true}, {"/a/caf\xc3\xa9", true},
        {"/a/caf\xc0\xa9", false},     {"/a/\xed\xa0\x80", false},   {"/a/\xf4\x90\x80\x80", false},
        {"/a/caf\xc3", false},         {"/a/plain", true},
    };
    QSet<QString> keys;
    for (const Case &c : cases) {
        const QString display = QFile::decodeName(c.bytes);
        EXPECT_EQ(QFile::encodeName(display) == c.bytes, c.valid) << c.bytes.toHex().constData();
        // A name that survives decoding uses its display text as its key; the others need a key
        // that differs from that of every other case.
        if (c.valid) {
            EXPECT_EQ(NativePath::key(c.bytes), display);
        }
        keys.insert(NativePath::key(c.bytes));
        const QUrl url = NativePath::url(c.bytes);
        EXPECT_TRUE(url.isLocalFile());
        // Percent encoding carries each byte unchanged, so undoing it must give back the exact
        // path, even for names that text cannot hold.
        EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), c.bytes);
    }
    // A set drops repeats, so equal counts prove that no two names share a key.
    EXPECT_EQ(keys.size(), cases.size());
}

TEST(ForeignNames, JunkScanListsMeasuresAndMovesThem)
{
    ForeignHome f;
    const QByteArray caches = f.h + "/Library/Caches";
    writeBytes(caches + "/caf\xe9", QByteArray(2 * mib, 'j'));
    ASSERT_EQ(mkdir((caches + "/d\xe9j\xe0").constData(), 0755), 0);
    writeBytes(caches + "/d\xe9j\xe0/x", QByteArray(9000, 'x'));

    CleanupCategory category;
    category.id = "userCaches";
    category.roots = {QFile::decodeName(caches)};
    const QList<JunkItem> items = JunkScanner::scan(category, {});
    // The checks below index the list, so the test stops here unless both items were found. The 2
    // MiB file is expected ahead of the folder holding 9000 bytes.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].path, caches + "/caf\xe9");
    EXPECT_EQ(items[0].size, Scanner::allocatedSize(caches + "/caf\xe9"));
    EXPECT_EQ(items[1].path, caches + "/d\xe9j\xe0");
    // Only a lower bound, because blocks round the 9000 bytes up and the folder may take space of
    // its own.
    EXPECT_GE(items[1].size, 9000);

    // The scanned items become the move's candidates, and the results are matched back to those
    // same items. The freed total must therefore equal the sizes found by the scan.
    const JunkScanner::MoveOutcome outcome =
        JunkScanner::outcomeOf(items, TrashJob::run(TrashJob::Plan{JunkScanner::candidates(items), {}, false, {}, false}).items);
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.freed, items[0].size + items[1].size);
    const QByteArray trash = QFile::encodeName(Locations::trashFiles());
    EXPECT_TRUE(exists(trash + "/caf\xe9"));
    EXPECT_TRUE(exists(trash + "/d\xe9j\xe0/x"));
    EXPECT_FALSE(exists(caches + "/caf\xe9"));
}

TEST(ForeignNames, StorageMapCountsTopLevelItemsThatShowAlike)
{
    ForeignHome f;
    const QByteArray map = f.h + "/mapa";
    // The two folder names differ only in their last byte and show the same text. Each holds 25
    // MiB, so treating them as one item would lose 25 of the 71 MiB of files from the total.
    for (const QByteArray &name : {QByteArray("d\xe9j\xe0"), QByteArray("d\xe9j\xe1")}) {
        ASSERT_EQ(mkdir((map + '/' + name).constData(), 0755), 0);
        writeBytes(map + '/' + name + "/gr\xe2nde", {}, 25 * mib);
    }
    // Large enough not to fold into the smaller files' node.
    writeBytes(map + "/caf\xe9", {}, 21 * mib);

    StorageModel model;
    model.scan(QFile::decodeName(map));
    // The scan finishes while the wait runs, so the tree is read only once no item is pending.
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.pending().isEmpty(); }));
    StorageNode *root = model.root();
    ASSERT_TRUE(root);
    // Measured separately over the whole folder, so the model's sum is checked against a figure it
    // did not produce.
    const qint64 expected = Scanner::allocatedSize(map);
    EXPECT_EQ(root->size(), expected);
    QSet<QByteArray> paths;
    for (const StorageNode *c : root->children())
        paths.insert(c->path());
    EXPECT_EQ(paths, QSet<QByteArray>({map + "/d\xe9j\xe0", map + "/d\xe9j\xe1", map + "/caf\xe9"}));
}

// Nodes keep their bytes and read their text from them, at every depth.
TEST(ForeignNames, StorageNodesBelowAnItemKeepTheirBytes)
{
    ForeignHome f;
    const QByteArray item = f.h + "/mapa/d\xe9j\xe0";
    ASSERT_EQ(mkdir(item.constData(), 0755), 0);
    ASSERT_EQ(mkdir((item + "/p\xe2sta").constData(), 0755), 0);
    writeBytes(item + "/p\xe2sta/gr\xe2nde", {}, 25 * mib);
    writeBytes(item + "/p\xe2sta/pequeno", {}, mib);

    std::optional<StorageScanner::Measured> measured;
    // Only one item is passed in, so the callback can ignore the path and keep the one result. It
    // is read straight after the call, which relies on scan() reporting before it returns.
    StorageScanner::scan({item}, [&](const QByteArray &, std::optional<StorageScanner::Measured> made) {
        measured = std::move(made);
    });
    ASSERT_TRUE(measured);
    // The measured tree is moved into the nodes, and the item's byte path gives the top node its
    // place; the paths of deeper nodes are checked against it below.
    const std::unique_ptr<StorageNode> node(StorageNode::fromMeasured(std::move(*measured), item));
    EXPECT_EQ(node->path(), item);
    EXPECT_EQ(node->name(), QFile::decodeName("d\xe9j\xe0"));
    ASSERT_EQ(node->children().size(), 1);
    const StorageNode *folder = node->children().first();
    EXPECT_EQ(folder->path(), item + "/p\xe2sta");
    EXPECT_EQ(folder->url(), QFile::decodeName(item + "/p\xe2sta"));
    EXPECT_EQ(folder->name(), QFile::decodeName("p\xe2sta"));
    // The 25 MiB file keeps its own node, while the 1 MiB one is folded into a second. That folded
    // node stands for no single file, so it carries the path of its folder.
    ASSERT_EQ(folder->children().size(), 2);
    const StorageNode *big = folder->children().at(0);
    EXPECT_EQ(big->path(), item + "/p\xe2sta/gr\xe2nde");
    EXPECT_EQ(big->name(), QFile::decodeName("gr\xe2nde"));
    const StorageNode *folded = folder->children().at(1);
    EXPECT_TRUE(folded->isOther());
    EXPECT_EQ(folded->name(), StorageScanner::foldedName);
    EXPECT_EQ(folded->path(), folder->path());
}

TEST(ForeignNames, LargeFilesMarkAndMoveOnlyTheChosenOfTwoAlike)
{
    ForeignHome f;
    const QByteArray map = f.h + "/mapa";
    writeBytes(map + "/gr\xe2nde", {}, 25 * mib);
    // This name contains the replacement character in valid UTF-8, so it shows the same text as
    // the file above while its bytes differ.
    writeBytes(map + "/gr\xef\xbf\xbdnde", {}, 25 * mib);

    LargeFilesModel model;
    model.setMinSizeMB(20);
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.files().size(), 2);
    EXPECT_EQ(model.files()[0].url, model.files()[1].url) << "both show the same text";
    // The two files were given equal sizes, so their order is not assumed; the bytes of the path
    // pick the one to move.
    const BigFile chosen = model.files()[0].path == map + "/gr\xe2nde" ? model.files()[0] : model.files()[1];
    const QModelIndex row = model.fileList()->index(int(model.files().indexOf(chosen)));
    EXPECT_EQ(row.data(BigFileList::LocationRole).toUrl(), NativePath::url(chosen.path));

    // Marking goes by the row's id, since the shown text would fit both files. A count of one
    // proves that its twin was not marked along with it.
    model.toggle(row.data(BigFileList::IdRole).toString());
    EXPECT_EQ(model.markedCount(), 1);
    // The spy is connected before the move starts, so the finishing signal cannot be missed.
    QSignalSpy done(&model, &LargeFilesModel::trashFinished);
    model.trashMarked();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_FALSE(exists(map + "/gr\xe2nde"));
    EXPECT_TRUE(exists(QFile::encodeName(Locations::trashFiles()) + "/gr\xe2nde"));
    EXPECT_TRUE(exists(map + "/gr\xef\xbf\xbdnde"));
    ASSERT_EQ(model.files().size(), 1);
    EXPECT_EQ(model.files()[0].path, map + "/gr\xef\xbf\xbdnde");
}

TEST(ForeignNames, DuplicatesFindRevealAndMoveThemByTheirBytes)
{
    ForeignHome f;
    const QByteArray docs = f.h + "/Documents";
    const QByteArray body = Fixture::content(1'000'000, 7);
    writeBytes(docs + "/c\xf3pia-a", body);
    writeBytes(docs + "/c\xf3pia-b", body);

    DuplicatesModel model;
    model.setRoots({QFile::decodeName(docs)});
    model.scan();
    ASSERT_TRUE(Fixture::waitUntil([&] { return model.scanned(); }));
    ASSERT_EQ(model.groups().size(), 1);
    // A copy, so the paths and sizes remain readable after the move changes the model's groups.
    const DupGroup group = model.groups().first();
    QSet<QByteArray> paths;
    for (const DupFile &file : group.files)
        paths.insert(file.nativePath());
    EXPECT_EQ(paths, QSet<QByteArray>({docs + "/c\xf3pia-a", docs + "/c\xf3pia-b"}));
    const QVariantList files = model.groupList()->index(0).data(DupGroupList::FilesRole).toList();
    ASSERT_EQ(files.size(), 2);
    const QVariantMap second = files[1].toMap();
    EXPECT_EQ(second.value("location").toUrl(), NativePath::url(group.files[1].nativePath()));
    // Nothing was toggled, so the scan itself must have marked the second copy; trashMarked()
    // below depends on that.
    EXPECT_TRUE(second.value("marked").toBool());

    const qint64 occupied = group.files[1].allocated;
    EXPECT_GT(occupied, 0);
    QSignalSpy done(&model, &DuplicatesModel::trashFinished);
    model.trashMarked();
    ASSERT_TRUE(done.wait(10000));
    // The freed figure must match the space allocated to the moved copy, not its logical length of
    // 1,000,000 bytes.
    EXPECT_EQ(model.lastFreed(), std::optional<qint64>(occupied));
    EXPECT_FALSE(exists(group.files[1].nativePath()));
    EXPECT_TRUE(exists(group.files[0].nativePath()));
    // Cuts off the folder and its slash to leave the bare name in bytes. Taking it from the group
    // avoids assuming which of the two copies came second.
    const QByteArray name = group.files[1].nativePath().mid(docs.size() + 1);
    EXPECT_TRUE(exists(QFile::encodeName(Locations::trashFiles()) + '/' + name));
}
