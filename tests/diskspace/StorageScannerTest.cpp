#include "Fixture.h"
#include "Locations.h"
#include "StorageScanner.h"
#include "TempHome.h"
#include "TreeWalk.h"
#include "Unprivileged.h"

#include <QDir>
#include <QMutex>
#include <QtConcurrent>
#include <gtest/gtest.h>

using Fixture::allocate;
using Fixture::names;
using Fixture::allocated;

namespace {

constexpr qint64 mib = 1'048'576;


const StorageNode *child(const StorageNode *node, const QString &name)
{
    for (const StorageNode *c : node->children())
        if (c->name() == name)
            return c;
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
    allocate(dir + "/limite", StorageScanner::foldBelow);
    allocate(dir + "/abaixo", StorageScanner::foldBelow - 4096);
    allocate(dir + "/sub/arquivo", 1000);
    home.mkdir("pasta/vazia");
    allocate(dir + "/.oculta/arquivo", 25 * mib);

    std::unique_ptr<StorageNode> node(StorageScanner::build(dir));
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isDirectory());
    EXPECT_EQ(names(node.get()), QStringList({"grande", ".oculta", "Arquivos menores", "limite", "sub"}));
    const StorageNode *folded = child(node.get(), "Arquivos menores");
    EXPECT_TRUE(folded->isOther());
    EXPECT_EQ(folded->url(), dir);
    EXPECT_EQ(folded->size(), 3 * allocated(dir + "/pequeno0") + allocated(dir + "/abaixo"));
    EXPECT_EQ(child(node.get(), "limite")->size(), StorageScanner::foldBelow);
    EXPECT_EQ(child(node.get(), "sub")->size(), allocated(dir + "/sub/arquivo"));
    EXPECT_EQ(child(node.get(), "sub")->url(), dir + "/sub");
    qint64 sum = 0;
    for (const StorageNode *c : node->children())
        sum += c->size();
    EXPECT_EQ(node->size(), sum);
}

TEST(StorageScanner, OnlySmallFilesGiveOneFoldedChildAndEqualSizesPutTheFileFirst)
{
    TempHome home;
    const QString small = home.mkdir("so-pequenos");
    allocate(small + "/a", 4096);
    allocate(small + "/b", 8192);
    std::unique_ptr<StorageNode> node(StorageScanner::build(small));
    ASSERT_EQ(node->children().size(), 1);
    EXPECT_TRUE(node->children().first()->isOther());
    EXPECT_EQ(node->size(), allocated(small + "/a") + allocated(small + "/b"));

    const QString tie = home.mkdir("empate");
    allocate(tie + "/x1", 12 * mib);
    allocate(tie + "/x2", 12 * mib);
    allocate(tie + "/grande", 24 * mib);
    std::unique_ptr<StorageNode> tied(StorageScanner::build(tie));
    EXPECT_EQ(names(tied.get()), QStringList({"grande", "Arquivos menores"}));
    EXPECT_EQ(tied->children().at(0)->size(), tied->children().at(1)->size());
}

TEST(StorageScanner, PackagesAreMeasuredWholeAndLinksCountNothing)
{
    TempHome home;
    const QString dir = home.mkdir("apps");
    allocate(dir + "/Pequeno.app/Contents/bin", 15 * mib);
    allocate(dir + "/Grande.app/Contents/a", 300 * mib);
    allocate(dir + "/Grande.app/Contents/Resources/b", 200 * mib);
    const QString big = home.mkdir("alvo");
    allocate(big + "/enorme", 100 * mib);
    QFile::link(big, dir + "/atalho-pasta");
    QFile::link(big + "/enorme", dir + "/atalho-arquivo");

    std::unique_ptr<StorageNode> node(StorageScanner::build(dir));
    ASSERT_EQ(names(node.get()), QStringList({"Grande.app", "Arquivos menores"}));
    const StorageNode *app = node->children().first();
    EXPECT_FALSE(app->isDirectory());
    EXPECT_TRUE(app->children().isEmpty());
    EXPECT_EQ(app->size(), allocated(dir + "/Grande.app/Contents/a") + allocated(dir + "/Grande.app/Contents/Resources/b"));
    EXPECT_EQ(node->children().at(1)->size(), allocated(dir + "/Pequeno.app/Contents/bin"));
    EXPECT_EQ(StorageScanner::build(dir + "/atalho-pasta"), nullptr);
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
        std::unique_ptr<StorageNode> node(StorageScanner::build(dir));
        if (!node)
            return qint64(-1);
        qint64 seen = 0;
        for (const QString &name : names(node.get()))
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

    std::unique_ptr<StorageNode> node(StorageScanner::build(deep));
    ASSERT_TRUE(node);
    EXPECT_GE(node->size(), 30 * mib);
    const StorageNode *n = node.get();
    int depth = 0;
    while (!n->children().isEmpty() && n->children().first()->isDirectory()) {
        n = n->children().first();
        ++depth;
    }
    EXPECT_EQ(depth, 1500);
    EXPECT_EQ(n->children().first()->name(), "fundo.bin");

    node.reset();
    // The temporary folder's own clean-up cannot reach that deep: undo it by handles.
    std::vector<int> chain{::open(QFile::encodeName(deep).constData(), O_RDONLY | O_DIRECTORY)};
    for (int i = 0; i < 1500; ++i)
        chain.push_back(::openat(chain.back(), "nivel", O_RDONLY | O_DIRECTORY));
    ::unlinkat(chain.back(), "fundo.bin", 0);
    for (int i = 1500; i > 0; --i) {
        ::close(chain[i]);
        ::unlinkat(chain[i - 1], "nivel", AT_REMOVEDIR);
    }
    ::close(chain[0]);

    std::unique_ptr<StorageNode> proc(StorageScanner::build("/proc"));
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->size(), 0);
    EXPECT_TRUE(proc->children().isEmpty());
}

TEST(StorageScanner, ScanReportsEachItemOnce)
{
    TempHome home;
    int calls = 0;
    StorageScanner::scan({}, [&](const QByteArray &, StorageNode *) { ++calls; });
    EXPECT_EQ(calls, 0);

    allocate(home.path() + "/a/x", 30 * mib);
    allocate(home.path() + "/b", 4096);
    QFile::link(home.path() + "/a", home.path() + "/c");
    QMutex mutex;
    QMap<QString, qint64> seen;
    const QByteArray h = QFile::encodeName(home.path());
    StorageScanner::scan({h + "/a", h + "/b", h + "/c"},
                         [&](const QByteArray &path, StorageNode *node) {
                             QMutexLocker lock(&mutex);
                             seen.insert(QFileInfo(QFile::decodeName(path)).fileName(), node ? node->size() : -1);
                             delete node;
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
    home.mkdir("b/App.app");
    for (const char *name : {"/b/x", "/b/App.app/x", "/x"})
        ASSERT_EQ(::link(QFile::encodeName(h + "/a/x").constData(), QFile::encodeName(h + name).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(h + "/a/y").constData(), QFile::encodeName(h + "/a/y2").constData()), 0);

    QMutex mutex;
    qint64 total = 0;
    QMap<QString, qint64> sizes;
    const QByteArray hb = QFile::encodeName(h);
    StorageScanner::scan({hb + "/a", hb + "/b", hb + "/x"}, [&](const QByteArray &path, StorageNode *node) {
        QMutexLocker lock(&mutex);
        total += node ? node->size() : 0;
        sizes.insert(QFileInfo(QFile::decodeName(path)).fileName(), node ? node->size() : 0);
        delete node;
    });
    EXPECT_EQ(total, allocated(h + "/a/x") + allocated(h + "/a/y"));
    EXPECT_EQ(sizes.value("a") + sizes.value("b") + sizes.value("x"), total);

    std::unique_ptr<StorageNode> a(StorageScanner::build(h + "/a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), allocated(h + "/a/x") + allocated(h + "/a/y"));
}

namespace {

// Every node of a tree, the root included.
QList<StorageNode *> everyNode(StorageNode *root)
{
    QList<StorageNode *> out{root};
    for (qsizetype i = 0; i < out.size(); ++i)
        out.append(out[i]->children());
    return out;
}

// A mountinfo line for a file system of device `major:minor`.
QByteArray mountLine(int id, const QByteArray &device, const QByteArray &point, const QByteArray &type,
                     const QByteArray &source)
{
    return QByteArray::number(id) + " 1 " + device + " / " + point + " rw - " + type + " " + source + " rw\n";
}

} // namespace

// The Linux tables: the system's own folders and the other users' homes,
// walked and locked all through; every other disk of the mount table once,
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

    std::unique_ptr<StorageNode> outside(StorageScanner::outsideHome());
    EXPECT_EQ(outside->name(), "Fora da sua pasta");
    EXPECT_EQ(outside->url(), "/");
    EXPECT_EQ(outside->note(), "Sistema, apps e volumes do computador.");
    QStringList got = names(outside.get());
    got.sort();
    EXPECT_EQ(got, QStringList({QFile::decodeName(QFile::encodeName(disk)), "opt", "outra", "usr", "var"}));
    qint64 sum = 0;
    for (qsizetype i = 0; i < outside->children().size(); ++i) {
        const StorageNode *c = outside->children().at(i);
        sum += c->size();
        if (i > 0) {
            EXPECT_GE(outside->children().at(i - 1)->size(), c->size());
        }
        EXPECT_FALSE(c->note().isEmpty()) << c->name().toStdString();
        if (c->name() == "outra") {
            EXPECT_EQ(c->note(), "Pasta de outro usuário.");
        }
        if (c->url() == disk) {
            EXPECT_FALSE(c->isDirectory());
            // Other writers on that disk move its figure between two readings.
            EXPECT_NEAR(double(c->size()), double(StorageScanner::volumeUsed(disk)), 256.0 * 1024 * 1024);
            EXPECT_GT(c->size(), 0);
        }
    }
    EXPECT_EQ(outside->size(), sum);
    // Nothing below a system folder may move.
    for (StorageNode *node : everyNode(outside.get()))
        EXPECT_TRUE(node->locked()) << node->url().toStdString();
}

// Measured off the GUI thread, the outside node and what it holds reach the
// views' thread as one tree: views connect to every node they show.
TEST(StorageScanner, OutsideHomeMadeInAWorkerBelongsToTheMainThreadWithItsChildren)
{
    TempHome home;
    const QString sys = home.mkdir("sistema");
    Locations::setSystemRoot(sys);
    allocate(sys + "/opt/homebrew/bin", 40 * mib);
    std::unique_ptr<StorageNode> outside(QtConcurrent::run(&StorageScanner::outsideHome).result());
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->thread(), QCoreApplication::instance()->thread());
    ASSERT_FALSE(outside->children().isEmpty());
    for (StorageNode *child : outside->children()) {
        EXPECT_EQ(child->thread(), outside->thread());
        EXPECT_EQ(child->parent(), outside.get());
    }
}
