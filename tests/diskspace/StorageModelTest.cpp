#include "Fixture.h"
#include "GioHome.h"
#include "Locations.h"
#include "RefusingTrash.h"
#include "StorageModel.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashFolder.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Fixture::allocate;
using Fixture::names;

namespace {

constexpr qint64 mib = 1'048'576;

// Moves a node with the model and waits for the outcome: false when the move
// was refused, before or after it started.
bool moveAndWait(StorageModel &model, StorageNode *node)
{
    QSignalSpy done(&model, &StorageModel::trashFinished);
    if (!model.moveToTrash(node))
        return false;
    return done.wait(10000) && done.first().first().toBool();
}


StorageNode *child(const StorageNode *node, const QString &name)
{
    for (StorageNode *c : node->children())
        if (c->name() == name)
            return c;
    return nullptr;
}

// A home with two folders and a file, and a small system beside it.
struct MapFixture
{
    TempHome home;
    QTemporaryDir system;
    MapFixture()
    {
        Locations::setSystemRoot(system.path());
        allocate(system.path() + "/opt/pacote", 30 * mib);
        allocate(home.path() + "/Videos/filme", 60 * mib);
        allocate(home.path() + "/.cache/lixo", 25 * mib);
        allocate(home.path() + "/nota.txt", 4096);
    }
    bool measured(const StorageModel &m) { return Fixture::waitUntil([&] { return m.pending().isEmpty(); }); }
};

// Starts a scan and waits for its listing, which replaces the folder's own
// pending name with its entries.
bool scanListed(StorageModel &model, const QString &folder = {})
{
    model.scan(folder);
    QSignalSpy listed(&model, &StorageModel::pendingChanged);
    return listed.wait(10000);
}

} // namespace

TEST(StorageModel, HomeScanListsPendingThenFillsTheTree)
{
    MapFixture f;
    StorageModel model;
    model.setDiskSource([](const QString &) { return std::nullopt; });
    ASSERT_TRUE(scanListed(model, f.home.path() + "/./"));
    QStringList pending = model.pending();
    EXPECT_EQ(pending.takeLast(), StorageModel::outsideName);
    pending.sort();
    EXPECT_EQ(pending, QStringList({".cache", "Videos", "nota.txt"}));
    ASSERT_TRUE(model.root());
    EXPECT_EQ(model.path(), QList<StorageNode *>({model.root()}));

    ASSERT_TRUE(f.measured(model));
    EXPECT_EQ(names(model.root()), QStringList({"Videos", StorageModel::outsideName, ".cache", "Arquivos menores"}));
    qint64 sum = 0;
    for (const StorageNode *c : model.root()->children())
        sum += c->size();
    EXPECT_EQ(model.root()->size(), sum);
    EXPECT_TRUE(child(model.root(), StorageModel::outsideName)->locked());

    // Any other folder: no outside-home measurement.
    ASSERT_TRUE(scanListed(model, f.home.path() + "/Videos"));
    EXPECT_EQ(model.pending(), QStringList({"filme"}));
    ASSERT_TRUE(f.measured(model));
    EXPECT_EQ(names(model.root()), QStringList({"filme"}));
}

// A volume that answers late and a folder that lists slowly hold a scan, not
// the GUI thread: scan() returns with the new root and the folder's own name
// pending, and the listing replaces it once the volume has answered.
TEST(StorageModel, TheVolumeAndTheListingAreReadOffTheGuiThread)
{
    MapFixture f;
    StorageModel model;
    QSemaphore answer;
    std::atomic<QThread *> readOn = nullptr;
    model.setDiskSource([&](const QString &) {
        readOn = QThread::currentThread();
        // Bounded, so a read on the GUI thread fails the test instead of
        // hanging it.
        answer.tryAcquire(1, 5000);
        return std::optional<DiskInfo>(DiskInfo{1'000'000, 400'000});
    });
    QElapsedTimer call;
    call.start();
    model.scan(f.home.path() + "/Videos");
    EXPECT_LT(call.elapsed(), 4000);
    EXPECT_EQ(model.pending(), QStringList({"Videos"}));
    ASSERT_TRUE(model.root());
    EXPECT_EQ(model.path(), QList<StorageNode *>({model.root()}));
    EXPECT_FALSE(model.disk());

    QSignalSpy listed(&model, &StorageModel::pendingChanged);
    answer.release();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_NE(readOn.load(), QThread::currentThread());
    EXPECT_EQ(model.pending(), QStringList({"filme"}));
    ASSERT_TRUE(model.disk());
    EXPECT_EQ(model.disk()->free, 400'000);
    ASSERT_TRUE(f.measured(model));
    EXPECT_EQ(names(model.root()), QStringList({"filme"}));
}

// A folder whose files sit directly inside it: its small files reach the
// tree as one folded node, its large ones and its folders in size order, and
// the pending names drain in listing order.
TEST(StorageModel, TheRootFoldsItsSmallFilesAndKeepsItsChildrenInOrder)
{
    MapFixture f;
    const QString flat = f.home.path() + "/Plano";
    for (int i = 0; i < 3000; ++i)
        allocate(flat + QString("/f%1").arg(i, 4, 10, QLatin1Char('0')), 4096);
    allocate(flat + "/grande", 30 * mib);
    allocate(flat + "/medio", 25 * mib);
    allocate(flat + "/pasta/um", 4096);
    allocate(flat + "/igual", 25 * mib);
    StorageModel model;
    QSignalSpy pendingChanges(&model, &StorageModel::pendingChanged);
    ASSERT_TRUE(scanListed(model, flat));
    EXPECT_EQ(model.pendingCount(), 3004);
    EXPECT_EQ(model.pendingFirst(), model.pending().mid(0, 4));
    ASSERT_TRUE(f.measured(model));
    // Deliveries come in batches, not one change per name.
    EXPECT_LT(pendingChanges.count(), 100);

    StorageNode *root = model.root();
    const QList<StorageNode *> children = root->children();
    ASSERT_EQ(children.size(), 5);
    EXPECT_EQ(children[0]->name(), "grande");
    // Equal sizes keep the order of the listing or of arrival; both are 25 MiB.
    EXPECT_EQ(QSet<QString>({children[1]->name(), children[2]->name()}), QSet<QString>({"medio", "igual"}));
    StorageNode *folded = children[3];
    EXPECT_TRUE(folded->isOther());
    EXPECT_EQ(folded->name(), "Arquivos menores");
    EXPECT_EQ(folded->url(), flat);
    EXPECT_EQ(folded->size(), 3000 * Fixture::allocated(flat + "/f0000"));
    EXPECT_EQ(children[4]->name(), "pasta");
    qint64 sum = 0;
    for (const StorageNode *c : children)
        sum += c->size();
    EXPECT_EQ(root->size(), sum);
    EXPECT_EQ(model.items()->count(), 5);
    EXPECT_EQ(model.blocks()->count(), 5);
}

TEST(StorageModel, ANewerScanOvertakesAnOlderOne)
{
    MapFixture f;
    for (int i = 0; i < 200; ++i)
        allocate(f.home.path() + QString("/Videos/muitos/%1").arg(i), 4096);
    StorageModel model;
    model.scan(f.home.path());
    ASSERT_TRUE(scanListed(model, f.system.path()));
    EXPECT_EQ(model.pending(), QStringList({"opt"}));
    ASSERT_TRUE(f.measured(model));
    // Let the first scan's late results arrive: they must change nothing.
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(names(model.root()), QStringList({"opt"}));
    EXPECT_EQ(model.root()->size(), Fixture::allocated(f.system.path() + "/opt/pacote"));
}

// A chosen folder outside the home is the system's or another user's:
// nothing of its map moves, whoever runs the map, yet nothing of it is
// locked, so every item can still be shown in its folder.
TEST(StorageModel, NothingOfAFolderOutsideTheHomeMoves)
{
    MapFixture f;
    StorageModel model;
    model.scan(f.system.path());
    ASSERT_TRUE(f.measured(model));
    StorageNode *opt = child(model.root(), "opt");
    ASSERT_TRUE(opt);
    QList<StorageNode *> nodes{opt};
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        EXPECT_FALSE(nodes[i]->movable()) << nodes[i]->url().toStdString();
        EXPECT_FALSE(nodes[i]->locked()) << nodes[i]->url().toStdString();
        nodes.append(nodes[i]->children());
    }
    EXPECT_EQ(nodes.size(), 2);
    EXPECT_FALSE(model.moveToTrash(opt));
    EXPECT_FALSE(model.moveToTrash(nodes.last()));
    EXPECT_TRUE(QFile::exists(f.system.path() + "/opt/pacote"));

    // Inside the home every measured item may move.
    model.scan(f.home.path() + "/Videos");
    ASSERT_TRUE(f.measured(model));
    EXPECT_TRUE(child(model.root(), "filme")->movable());
}

// The space outside the home reaches the map as nodes made on the GUI
// thread, where the views connect to them, each owned by the node above it.
// The node and its parts are locked; below a system folder nothing is
// locked, but nothing may move either.
TEST(StorageModel, TheOutsideNodeIsMadeOnTheGuiThreadAndNothingInItMoves)
{
    MapFixture f;
    allocate(f.system.path() + "/usr/lib/biblioteca/dados", 25 * mib);
    StorageModel model;
    model.setDiskSource([](const QString &) { return std::nullopt; });
    model.scan();
    ASSERT_TRUE(f.measured(model));
    StorageNode *outside = child(model.root(), StorageModel::outsideName);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->url(), "/");
    EXPECT_EQ(outside->note(), "Sistema, apps e volumes do computador.");
    ASSERT_TRUE(child(outside, "usr"));
    EXPECT_EQ(child(outside, "usr")->note(), "Programas e bibliotecas do sistema, instalados pelos pacotes.");
    EXPECT_EQ(child(outside, "usr")->url(), f.system.path() + "/usr");
    QList<StorageNode *> nodes{outside};
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        StorageNode *node = nodes[i];
        const bool part = node == outside || node->parent() == outside;
        EXPECT_EQ(node->locked(), part) << node->url().toStdString();
        EXPECT_FALSE(node->movable()) << node->url().toStdString();
        EXPECT_EQ(node->thread(), QCoreApplication::instance()->thread());
        EXPECT_EQ(node->childCount(), node->children().size());
        for (StorageNode *c : node->children())
            EXPECT_EQ(c->parent(), node);
        nodes.append(node->children());
    }
    EXPECT_GE(nodes.size(), 5);
    EXPECT_FALSE(model.moveToTrash(nodes.last()));
    EXPECT_TRUE(QFile::exists(f.system.path() + "/usr/lib/biblioteca/dados"));
}

TEST(StorageModel, HiddenSpaceGoesIntoTheOutsideNodeAboveOneGigabyte)
{
    MapFixture f;
    // A folder of the user's with the outside node's name must not receive it.
    allocate(f.home.path() + "/Fora da sua pasta/meu", 90 * mib);
    StorageModel model;
    qint64 used = 0;
    model.setDiskSource([&](const QString &) { return DiskInfo{used, 0}; });
    model.scan();
    ASSERT_TRUE(f.measured(model));
    const qint64 measured = model.root()->size();

    for (const qint64 extra : {qint64(1'000'000'000), qint64(1'000'000'001)}) {
        used = measured + extra;
        model.scan();
        ASSERT_TRUE(f.measured(model));
        StorageNode *outside = nullptr;
        for (StorageNode *c : model.root()->children())
            if (c->name() == StorageModel::outsideName && c->locked())
                outside = c;
        ASSERT_TRUE(outside);
        StorageNode *mine = nullptr;
        for (StorageNode *c : model.root()->children())
            if (c->name() == StorageModel::outsideName && !c->locked())
                mine = c;
        ASSERT_TRUE(mine);
        EXPECT_FALSE(child(mine, StorageModel::hiddenName));
        StorageNode *hidden = child(outside, StorageModel::hiddenName);
        if (extra == 1'000'000'000) {
            EXPECT_FALSE(hidden);
            EXPECT_EQ(model.root()->size(), measured);
            continue;
        }
        ASSERT_TRUE(hidden);
        EXPECT_TRUE(hidden->locked());
        EXPECT_EQ(hidden->size(), extra);
        EXPECT_EQ(model.root()->size(), measured + extra);
        // The outside node grew past the rest and leads again.
        EXPECT_EQ(model.root()->children().first(), outside);
    }
}

TEST(StorageModel, NavigatesAndMovesOneItemToTheTrash)
{
    MapFixture f;
    allocate(f.home.path() + "/Videos/serie/ep1", 40 * mib);
    allocate(f.home.path() + "/Videos/serie/ep2", 30 * mib);
    allocate(f.home.path() + "/Videos/curto", 4096);
    StorageModel model;
    model.scan(f.home.path() + "/Videos");
    ASSERT_TRUE(f.measured(model));
    StorageNode *root = model.root();
    StorageNode *series = child(root, "serie");
    ASSERT_TRUE(series);

    model.open(child(root, "filme"));
    EXPECT_EQ(model.path().size(), 1);
    model.open(series);
    EXPECT_EQ(model.path(), QList<StorageNode *>({root, series}));
    model.goTo(1);
    EXPECT_EQ(model.path().size(), 2);

    StorageNode *ep1 = child(series, "ep1");
    const qint64 rootBefore = root->size();
    const qint64 ep1Size = ep1->size();
    // Folded and locked nodes never move; a refused move changes nothing.
    EXPECT_FALSE(moveAndWait(model, child(root, "Arquivos menores")));
    model.setMovers({.item = [](const QString &) { return Trash::MoveError{EACCES}; }});
    EXPECT_FALSE(moveAndWait(model, ep1));
    EXPECT_EQ(root->size(), rootBefore);
    EXPECT_TRUE(QFile::exists(f.home.path() + "/Videos/serie/ep1"));

    // A stand-in Trash inside the test home.
    model.setMovers(standInTrash());
    EXPECT_TRUE(moveAndWait(model, ep1));
    EXPECT_FALSE(QFile::exists(f.home.path() + "/Videos/serie/ep1"));
    EXPECT_TRUE(QFile::exists(Locations::trashFiles() + "/ep1"));
    EXPECT_EQ(names(series), QStringList({"ep2"}));
    EXPECT_EQ(root->size(), rootBefore - ep1Size);
    model.goTo(0);
    EXPECT_EQ(model.path(), QList<StorageNode *>({root}));
}

// What the move would leave is no move the map offers: a folder holding
// another account's file, its folders on the way to a disk mounted inside
// it, and a file in a folder open to all each say why and never move; the
// user's own beside them may.
TEST(StorageModel, WhatTheMoveWouldLeaveSaysWhyAndNeverMoves)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    MapFixture f;
    const QString p = f.home.path() + "/projetos";
    allocate(p + "/dele/foto.raw", 30 * mib);
    allocate(p + "/montado/dentro/disco/x", 4096);
    allocate(p + "/aberta/video.mp4", 30 * mib);
    allocate(p + "/meu/video.mp4", 30 * mib);
    ASSERT_EQ(::lchown(QFile::encodeName(p + "/dele/foto.raw").constData(), 65533, 65533), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(p + "/aberta").constData(), 01777), 0);
    QFile table(Locations::mountTable());
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("1 0 8:1 / / rw - ext4 /dev/vda rw\n36 1 8:17 / " + QFile::encodeName(p + "/montado/dentro/disco")
                + " rw - ext4 /dev/sdb1 rw\n");
    table.close();

    StorageModel model;
    model.scan(p);
    ASSERT_TRUE(f.measured(model));
    StorageNode *root = model.root();
    const struct Row {
        StorageNode *node;
        QString refusal;
    } rows[] = {
        {child(root, "dele"), "tem partes de outra conta"},
        {child(child(root, "dele"), "foto.raw"), "tem partes de outra conta"},
        {child(root, "montado"), "tem outro disco montado dentro"},
        {child(child(root, "montado"), "dentro"), "tem outro disco montado dentro"},
        {child(root, "aberta"), "tem pastas em que outras contas podem escrever"},
        {child(child(root, "aberta"), "video.mp4"), "tem pastas em que outras contas podem escrever"},
        {child(root, "meu"), ""},
    };
    for (const Row &row : rows) {
        ASSERT_TRUE(row.node);
        SCOPED_TRACE(row.node->name().toStdString());
        EXPECT_EQ(row.node->refusal(), row.refusal);
        EXPECT_EQ(row.node->movable(), row.refusal.isEmpty());
        if (!row.refusal.isEmpty()) {
            EXPECT_FALSE(model.moveToTrash(row.node));
        }
    }
    EXPECT_TRUE(QFile::exists(p + "/dele/foto.raw"));
    EXPECT_TRUE(QFile::exists(p + "/aberta/video.mp4"));
}

// A folder whose name is not valid UTF-8 is measured, shown with a readable
// name, and moved to the desktop's Trash under its own bytes.
TEST(StorageModel, MovesAFolderWhoseNameIsNotUtf8)
{
    MapFixture f;
    GioHome::follow(f.home);
    const QByteArray videos = QFile::encodeName(f.home.path() + "/Videos");
    const QByteArray name("caf\xe9");
    ASSERT_EQ(mkdir((videos + '/' + name).constData(), 0755), 0);
    const int fd = ::open((videos + '/' + name + "/x").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    posix_fallocate(fd, 0, 30 * mib);
    ::close(fd);

    StorageModel model;
    model.scan(f.home.path() + "/Videos");
    ASSERT_TRUE(f.measured(model));
    StorageNode *root = model.root();
    StorageNode *node = child(root, QFile::decodeName(name));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->path(), videos + '/' + name);
    EXPECT_GE(node->size(), 30 * mib);

    EXPECT_TRUE(moveAndWait(model, node));
    struct stat st;
    EXPECT_NE(lstat((videos + '/' + name).constData(), &st), 0);
    EXPECT_EQ(child(root, QFile::decodeName(name)), nullptr);
    EXPECT_EQ(TrashFolder::empty(QFile::encodeName(Locations::trashRoot())).stayed, 0);
}
