/*
 * Builds real files, links and folders in a temporary home, has StorageScanner measure them, and
 * checks the resulting tree of Measured values. build() gives the tree of one folder, scan() hands
 * each listed path to a callback, and outsideHome() takes no argument but depends on the system
 * root, home and mount table set through Locations beforehand. Expected sizes mostly come from
 * Fixture::allocated on the same files, not from the requested lengths, since a 1000-byte file can
 * occupy a whole block. The helpers nameOf, names and child turn the raw byte names of a tree into
 * strings that can be compared.
 */
#include "Fixture.h"
#include "Locations.h"
#include "StorageScanner.h"
#include "TempHome.h"
#include "TreeWalk.h"
#include "Unprivileged.h"

#include <QDir>
#include <QMutex>
#include <gtest/gtest.h>

using Fixture::allocate;
using Fixture::allocated;
using StorageScanner::Measured;

namespace {

constexpr qint64 mib = 1'048'576;

QString nameOf(const Measured &item)
{
    // The folded item has an empty name of its own, so its label has to come from the scanner's
    // constant. Other names are raw bytes and are decoded here.
    return item.isOther ? StorageScanner::foldedName : QFile::decodeName(QByteArray(item.name.c_str()));
}

// The names of an item's children, largest first as the tree keeps them.
QStringList names(const Measured &item)
{
    QStringList out;
    for (const Measured &c : item.children)
        out.append(nameOf(c));
    return out;
}

// Returns a pointer into the item's own children, valid only while that item lives, or null when
// no child has the name.
const Measured *child(const Measured &item, const QString &name)
{
    for (const Measured &c : item.children)
        if (nameOf(c) == name)
            return &c;
    return nullptr;
}

} // namespace

TEST(StorageScanner, FoldsSmallFilesAndKeepsBigOnesAndFolders)
{
    TempHome home;
    const QString dir = home.mkdir("pasta");
    allocate(dir + "/grande", 30 * mib);
    for (int i = 0; i < 3; ++i)
        allocate(dir + QString("/pequeno%1").arg(i), mib);
    // The limit itself is not folded: a file of exactly foldBelow keeps its own entry, while the
    // next one, 4096 bytes smaller, joins the folded item.
    allocate(dir + "/limite", StorageScanner::foldBelow);
    allocate(dir + "/abaixo", StorageScanner::foldBelow - 4096);
    // Folders are not folded however small they are, so this one must show up as "sub" despite its
    // single 1000-byte file.
    allocate(dir + "/sub/arquivo", 1000);
    home.mkdir("pasta/vazia");
    allocate(dir + "/.oculta/arquivo", 25 * mib);

    const std::optional<Measured> node = StorageScanner::build(dir);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isDirectory);
    // The order is by size: 30 MiB, 25 MiB, then the folded item. That one holds 3 MiB plus
    // foldBelow less 4096 bytes, which puts it just ahead of "limite" at foldBelow. The empty
    // folder "vazia" has no entry.
    EXPECT_EQ(names(*node), QStringList({"grande", ".oculta", "Arquivos menores", "limite", "sub"}));
    const Measured *folded = child(*node, "Arquivos menores");
    EXPECT_TRUE(folded->name.empty());
    EXPECT_FALSE(folded->isDirectory);
    EXPECT_EQ(folded->size, 3 * allocated(dir + "/pequeno0") + allocated(dir + "/abaixo"));
    EXPECT_EQ(child(*node, "limite")->size, StorageScanner::foldBelow);
    EXPECT_EQ(child(*node, "sub")->size, allocated(dir + "/sub/arquivo"));
    EXPECT_TRUE(child(*node, "sub")->isDirectory);
    qint64 sum = 0;
    for (const Measured &c : node->children)
        sum += c.size;
    EXPECT_EQ(node->size, sum);
}

TEST(StorageScanner, OnlySmallFilesGiveOneFoldedChildAndEqualSizesPutTheFileFirst)
{
    TempHome home;
    const QString small = home.mkdir("so-pequenos");
    allocate(small + "/a", 4096);
    allocate(small + "/b", 8192);
    const std::optional<Measured> node = StorageScanner::build(small);
    ASSERT_TRUE(node);
    ASSERT_EQ(node->children.size(), 1u);
    EXPECT_TRUE(node->children.front().isOther);
    EXPECT_EQ(node->size, allocated(small + "/a") + allocated(small + "/b"));

    const QString tie = home.mkdir("empate");
    // Two files of 12 MiB fold into one item of 24 MiB, exactly the size of "grande", so only the
    // tie rule decides which comes first.
    allocate(tie + "/x1", 12 * mib);
    allocate(tie + "/x2", 12 * mib);
    allocate(tie + "/grande", 24 * mib);
    const std::optional<Measured> tied = StorageScanner::build(tie);
    ASSERT_TRUE(tied);
    EXPECT_EQ(names(*tied), QStringList({"grande", "Arquivos menores"}));
    EXPECT_EQ(tied->children.at(0).size, tied->children.at(1).size);
}

TEST(StorageScanner, PackagesAreMeasuredWholeAndLinksCountNothing)
{
    TempHome home;
    const QString dir = home.mkdir("apps");
    // A package follows the size rule of files, not of folders: at 15 MiB it ends up in the folded
    // item, while the other, 300 + 200 = 500 MiB, keeps its own entry without children.
    allocate(dir + "/Pequeno.app/Contents/bin", 15 * mib);
    allocate(dir + "/Grande.app/Contents/a", 300 * mib);
    allocate(dir + "/Grande.app/Contents/Resources/b", 200 * mib);
    // The link targets sit outside the measured folder, so if either link were followed its 100
    // MiB would appear in the result.
    const QString big = home.mkdir("alvo");
    allocate(big + "/enorme", 100 * mib);
    QFile::link(big, dir + "/atalho-pasta");
    QFile::link(big + "/enorme", dir + "/atalho-arquivo");

    const std::optional<Measured> node = StorageScanner::build(dir);
    ASSERT_TRUE(node);
    ASSERT_EQ(names(*node), QStringList({"Grande.app", "Arquivos menores"}));
    const Measured &app = node->children.front();
    EXPECT_FALSE(app.isDirectory);
    EXPECT_TRUE(app.children.empty());
    EXPECT_EQ(app.size, allocated(dir + "/Grande.app/Contents/a") + allocated(dir + "/Grande.app/Contents/Resources/b"));
    EXPECT_EQ(node->children.at(1).size, allocated(dir + "/Pequeno.app/Contents/bin"));
    // A link given as the starting folder is not followed either: the result is empty, not a tree
    // of the target.
    EXPECT_FALSE(StorageScanner::build(dir + "/atalho-pasta"));
}

// Measured as an unprivileged account, since root reads every folder.
TEST(StorageScanner, UnreadableAndEmptyFoldersDisappear)
{
    TempHome home;
    const QString dir = home.mkdir("mista");
    allocate(dir + "/fechada/arquivo", 30 * mib);
    allocate(dir + "/aberta/arquivo", 30 * mib);
    Unprivileged::handOver(home.path());
    const QByteArray closed = QFile::encodeName(dir + "/fechada");
    ASSERT_EQ(::chmod(closed.constData(), 0), 0);
    // 1 for the open folder in the map, 2 for the closed one, 4 for any other.
    const auto shown = Unprivileged::run([dir] {
        const std::optional<Measured> node = StorageScanner::build(dir);
        // A distinct value for no result at all, so that it cannot be mistaken for a map that
        // shows no folder, which gives 0.
        if (!node)
            return qint64(-1);
        qint64 seen = 0;
        for (const QString &name : names(*node))
            seen |= name == "aberta" ? 1 : name == "fechada" ? 2 : 4;
        return seen;
    });
    ::chmod(closed.constData(), 0700);
    EXPECT_EQ(shown, 1);
}

TEST(StorageScanner, DeepTreesAndPseudoFileSystems)
{
    TempHome home;
    // Deeper than any path the kernel takes in one piece: made by handles.
    const QString deep = home.mkdir("fundo");
    // Each level adds the six bytes of "nivel/", so 1500 levels make a path of about 9000 bytes.
    // Every step is therefore relative to the handle of the folder above, which is closed once the
    // next one is open.
    int cur = ::open(QFile::encodeName(deep).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 1500; ++i) {
        ::mkdirat(cur, "nivel", 0755);
        const int next = ::openat(cur, "nivel", O_RDONLY | O_DIRECTORY);
        ::close(cur);
        cur = next;
    }
    const int file = ::openat(cur, "fundo.bin", O_WRONLY | O_CREAT, 0644);
    posix_fallocate(file, 0, 30 * mib);
    ::close(file);
    ::close(cur);

    std::optional<Measured> node = StorageScanner::build(deep);
    ASSERT_TRUE(node);
    EXPECT_GE(node->size, 30 * mib);
    const Measured *n = &*node;
    int depth = 0;
    // Walks down the only branch. It stops at the folder whose first child is the file, so depth
    // counts the "nivel" folders and not the starting one.
    while (!n->children.empty() && n->children.front().isDirectory) {
        n = &n->children.front();
        ++depth;
    }
    EXPECT_EQ(depth, 1500);
    EXPECT_EQ(n->children.front().name, "fundo.bin");

    // Frees the whole nested tree; n points into it and must not be used from here on.
    node.reset();
    // The temporary folder's own clean-up cannot reach that deep: undo it by handles.
    std::vector<int> chain{::open(QFile::encodeName(deep).constData(), O_RDONLY | O_DIRECTORY)};
    for (int i = 0; i < 1500; ++i)
        chain.push_back(::openat(chain.back(), "nivel", O_RDONLY | O_DIRECTORY));
    ::unlinkat(chain.back(), "fundo.bin", 0);
    // Goes from the deepest level up, because a folder can only be removed once it is empty.
    // chain[i] is the i-th "nivel" and chain[i - 1] the folder that holds it.
    for (int i = 1500; i > 0; --i) {
        ::close(chain[i]);
        ::unlinkat(chain[i - 1], "nivel", AT_REMOVEDIR);
    }
    ::close(chain[0]);

    // A pseudo file system still gives a result, but one of size 0 without children, unlike a
    // link, which gives none.
    const std::optional<Measured> proc = StorageScanner::build("/proc");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->size, 0);
    EXPECT_TRUE(proc->children.empty());
}

TEST(StorageScanner, ScanReportsEachItemOnce)
{
    TempHome home;
    int calls = 0;
    StorageScanner::scan({}, [&](const QByteArray &, std::optional<Measured>) { ++calls; });
    EXPECT_EQ(calls, 0);

    allocate(home.path() + "/a/x", 30 * mib);
    allocate(home.path() + "/b", 4096);
    QFile::link(home.path() + "/a", home.path() + "/c");
    // Guards the map in case the callback runs on several threads at once. The map is read without
    // the lock only after scan() has returned.
    QMutex mutex;
    QMap<QString, qint64> seen;
    const QByteArray h = QFile::encodeName(home.path());
    StorageScanner::scan({h + "/a", h + "/b", h + "/c"},
                         [&](const QByteArray &path, std::optional<Measured> item) {
                             QMutexLocker lock(&mutex);
                             // A link is reported too, with no measurement; -1 keeps that apart
                             // from an item measured as 0 bytes.
                             seen.insert(QFileInfo(QFile::decodeName(path)).fileName(), item ? item->size : -1);
                         });
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.value("a"), allocated(home.path() + "/a/x"));
    EXPECT_EQ(seen.value("b"), allocated(home.path() + "/b"));
    EXPECT_EQ(seen.value("c"), -1);
}

// One file with names in two folders, a package and at the top level counts
// once in the whole scan, as du counts it; a second file with two names in
// one folder counts once in that folder.
TEST(StorageScanner, AFileWithSeveralNamesCountsOnceInAScan)
{
    TempHome home;
    const QString h = home.path();
    allocate(h + "/a/x", 30 * mib);
    allocate(h + "/a/y", 2 * mib);
    // The package folder must exist before the loop below can make a link inside it.
    home.mkdir("b/App.app");
    for (const char *name : {"/b/x", "/b/App.app/x", "/x"})
        ASSERT_EQ(::link(QFile::encodeName(h + "/a/x").constData(), QFile::encodeName(h + name).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(h + "/a/y").constData(), QFile::encodeName(h + "/a/y2").constData()), 0);

    QMutex mutex;
    qint64 total = 0;
    QMap<QString, qint64> sizes;
    const QByteArray hb = QFile::encodeName(h);
    StorageScanner::scan({hb + "/a", hb + "/b", hb + "/x"}, [&](const QByteArray &path, std::optional<Measured> item) {
        QMutexLocker lock(&mutex);
        total += item ? item->size : 0;
        sizes.insert(QFileInfo(QFile::decodeName(path)).fileName(), item ? item->size : 0);
    });
    // The 30 MiB file is reachable by four names and the 2 MiB one by two, yet the total is 32
    // MiB, not 124.
    EXPECT_EQ(total, allocated(h + "/a/x") + allocated(h + "/a/y"));
    // Which of the three paths is credited with the shared file is left open; only their sum is
    // fixed.
    EXPECT_EQ(sizes.value("a") + sizes.value("b") + sizes.value("x"), total);

    // A separate build() starts its count afresh, so this folder has the shared file in full even
    // if the scan credited it to another path.
    const std::optional<Measured> a = StorageScanner::build(h + "/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size, allocated(h + "/a/x") + allocated(h + "/a/y"));
}

namespace {

// A mountinfo line for a file system of device `major:minor`.
QByteArray mountLine(int id, const QByteArray &device, const QByteArray &point, const QByteArray &type,
                     const QByteArray &source)
{
    // The parent id, root and options are the same for every line; the tests vary only the fields
    // passed in.
    return QByteArray::number(id) + " 1 " + device + " / " + point + " rw - " + type + " " + source + " rw\n";
}

} // namespace

// The Linux tables: the system's own folders and the other users' homes,
// walked; every other disk of the mount table once,
// as a volume of its used bytes; the home itself and what is not a disk left
// out.
TEST(StorageScanner, OutsideHomeListsTheSystemsFoldersOtherHomesAndDisks)
{
    TempHome home;
    const QString sys = home.mkdir("sistema");
    Locations::setSystemRoot(sys);
    allocate(sys + "/usr/lib/biblioteca", 40 * mib);
    allocate(sys + "/opt/app/bin/programa", 30 * mib);
    allocate(sys + "/var/log/registro", 10 * mib);
    allocate(sys + "/home/outra/filme", 25 * mib);
    allocate(sys + "/home/eu/meu", 50 * mib);
    Locations::setHome(sys + "/home/eu");
    const QString disk = home.mkdir("dados");

    struct statx st {};
    ASSERT_TRUE(TreeWalk::status(QFile::encodeName(sys), st, 0));
    const QByteArray homeDevice = QByteArray::number(st.stx_dev_major) + ":" + QByteArray::number(st.stx_dev_minor);
    const QByteArray table = mountLine(1, homeDevice, "/", "ext4", "/dev/vda")
                             + mountLine(2, "0:21", "/proc", "proc", "proc")
                             + mountLine(3, "7:0", QFile::encodeName(home.mkdir("snap")), "squashfs", "/dev/loop0")
                             + mountLine(4, "8:17", QFile::encodeName(disk), "ext4", "/dev/sdb1")
                             + mountLine(5, "8:17", QFile::encodeName(home.mkdir("ligado")), "ext4", "/dev/sdb1")
                             + mountLine(6, homeDevice, QFile::encodeName(home.mkdir("outro-lugar")), "ext4", "/dev/vda");
    writeFile(home.path() + "/mountinfo", table);
    Locations::setMountTable(home.path() + "/mountinfo");

    const std::vector<StorageScanner::OutsidePart> outside = StorageScanner::outsideHome();
    QStringList got;
    // Folders come without a name and are known by the last part of their path; a volume carries
    // its mount point as its name.
    for (const StorageScanner::OutsidePart &part : outside)
        got.append(part.name.isNull() ? QFileInfo(QFile::decodeName(part.path)).fileName() : part.name);
    got.sort();
    EXPECT_EQ(got, QStringList({QFile::decodeName(QFile::encodeName(disk)), "opt", "outra", "usr", "var"}));
    for (size_t i = 0; i < outside.size(); ++i) {
        const StorageScanner::OutsidePart &part = outside[i];
        if (i > 0) {
            // The parts come largest first, with folders and volumes in one common order.
            EXPECT_GE(outside[i - 1].measured.size, part.measured.size);
        }
        EXPECT_FALSE(part.note.isEmpty()) << part.path.toStdString();
        if (part.path.endsWith("/outra")) {
            EXPECT_EQ(part.note, "Pasta de outro usuário.");
        }
        if (part.path == QFile::encodeName(disk)) {
            EXPECT_EQ(part.name, disk);
            EXPECT_FALSE(part.measured.isDirectory);
            // Other writers on that disk move its figure between two readings.
            EXPECT_NEAR(double(part.measured.size), double(StorageScanner::volumeUsed(disk)), 256.0 * 1024 * 1024);
            // The tolerance above would accept 0 on a disk with little in use, so a figure above
            // zero is asked for separately.
            EXPECT_GT(part.measured.size, 0);
        }
    }
}
