#include "Clock.h"
#include "FileFlags.h"
#include "GioHome.h"
#include "Locations.h"
#include "Permissoes.h"
#include "Printers.h"
#include "Scanner.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashBinModel.h"
#include "TrashFolder.h"
#include "WaitUntil.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace {

class TrashBinModelTest : public ::testing::Test
{
protected:
    TrashBinModelTest()
    {
        GioHome::follow(home);
        Clock::install(&clock);
    }
    ~TrashBinModelTest() override { Clock::install(nullptr); }

    // Puts files into the test home's Trash the way the application does.
    void trash(std::initializer_list<const char *> names, qint64 bytes = 20000)
    {
        QStringList paths;
        for (const char *name : names)
            paths << home.write(QString("staging/") + name, bytes);
        ASSERT_EQ(Trash::move(paths).moved, paths);
    }

    void measured(TrashBinModel &model)
    {
        QSignalSpy done(&model, &TrashBinModel::sizeChanged);
        model.measure();
        // A task that ends at once reports before measure() returns.
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    }

    // Runs an emptying to its end: the deletion passes, then the pause.
    void emptied(TrashBinModel &model)
    {
        model.empty();
        ASSERT_TRUE(model.emptying());
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() > 0; }));
        clock.advance(600);
        ASSERT_TRUE(waitUntil([&] { return !model.emptying(); }));
    }

    TempHome home;
    ManualClock clock;
};

} // namespace

TEST_F(TrashBinModelTest, StartsUnmeasured)
{
    TrashBinModel model({}, nullptr);
    EXPECT_FALSE(model.size().has_value());
    EXPECT_FALSE(model.sizeValue().isValid());
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.emptying());
    EXPECT_FALSE(model.lastFreedValue().isValid());
    EXPECT_EQ(model.leftBehind(), 0);
    EXPECT_EQ(TrashBinModel::url(), Locations::trashFiles());
}

TEST_F(TrashBinModelTest, MeasuresTheTrashWithoutTheMetadataFile)
{
    home.write(".local/share/Trash/files/.DS_Store", 8000);
    TrashBinModel model({}, nullptr);
    measured(model);
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(model.count(), 0);

    trash({"one", "two"});
    measured(model);
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(model.size(), Scanner::allocatedSize(Locations::trashFiles() + "/one") * 2);
}

TEST_F(TrashBinModelTest, EmptyingEverythingFreesTheSizeBefore)
{
    trash({"one", "two"});
    home.write(".local/share/Trash/files/.DS_Store", 10);
    TrashBinModel model({}, nullptr);
    int desktopAsked = 0;
    model.setDesktopEmptier([&desktopAsked] { ++desktopAsked; });
    QSignalSpy sad(&model, &TrashBinModel::mascotSad);
    measured(model);
    const qint64 before = *model.size();
    ASSERT_GT(before, 0);

    emptied(model);
    EXPECT_EQ(model.lastFreed(), before);
    EXPECT_EQ(model.leftBehind(), 0);
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(desktopAsked, 0);
    EXPECT_EQ(sad.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(Locations::trashFiles() + "/one"));
    EXPECT_FALSE(QFileInfo::exists(Locations::trashInfo() + "/one.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/.DS_Store"));
}

TEST_F(TrashBinModelTest, WhatStaysGoesToTheDesktopAndIsReported)
{
    trash({"stuck", "free"});
    TrashBinModel model({}, nullptr);
    model.setEntryRemover([](const QByteArray &path) { return !path.endsWith("/stuck") && TrashFolder::removeTree(path); });
    std::atomic<int> desktopAsked = 0;
    model.setDesktopEmptier([&desktopAsked] { ++desktopAsked; });
    QSignalSpy sad(&model, &TrashBinModel::mascotSad);
    measured(model);
    const qint64 before = *model.size();

    emptied(model);
    EXPECT_EQ(desktopAsked, 1);
    EXPECT_EQ(model.leftBehind(), 1);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.lastFreed(), before - *model.size());
    EXPECT_EQ(sad.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(Locations::trashInfo() + "/stuck.trashinfo"));

    // The desktop empties what we could not: nothing is left to report.
    model.setDesktopEmptier([] { (void)TrashFolder::removeTree(TrashBinModel::url() + "/stuck"); });
    emptied(model);
    EXPECT_EQ(model.leftBehind(), 0);
    EXPECT_EQ(sad.count(), 1);
}

// Without Finder automation granted, what stays waits for the user's yes
// before the desktop is asked; a no leaves it and says so.
TEST_F(TrashBinModelTest, WhatStaysWaitsForThePermissionBroker)
{
    struct Case {
        Permissoes::EstadoFinder state;
        bool granted;
    };
    const Case cases[] = {{Permissoes::EstadoFinder::pendente, false},
                          {Permissoes::EstadoFinder::negado, true}};
    for (const Case &c : cases) {
        const bool denied = c.state == Permissoes::EstadoFinder::negado;
        Permissoes::setFinderOverride(c.state);
        const char *name = denied ? "stuck-denied" : "stuck-undecided";
        trash({name});
        const QString stuck = TrashBinModel::url() + "/" + name;
        TrashBinModel model({}, nullptr);
        model.setEntryRemover([](const QByteArray &) { return false; });
        std::atomic<int> desktopAsked = 0;
        model.setDesktopEmptier([&desktopAsked, stuck] {
            ++desktopAsked;
            (void)TrashFolder::removeTree(stuck);
        });
        QSignalSpy sad(&model, &TrashBinModel::mascotSad);
        measured(model);

        model.empty();
        ASSERT_TRUE(waitUntil([] { return Permissoes::shared().pedido().has_value(); }));
        EXPECT_EQ(Permissoes::shared().pedido(), Permissoes::Pedido::finder(denied));
        EXPECT_TRUE(model.emptying());
        EXPECT_EQ(desktopAsked, 0);

        Permissoes::shared().responder(c.granted);
        ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() > 0; }));
        clock.advance(600);
        ASSERT_TRUE(waitUntil([&] { return !model.emptying(); }));
        EXPECT_EQ(desktopAsked, c.granted ? 1 : 0) << denied;
        EXPECT_EQ(model.leftBehind(), c.granted ? 0 : 1) << denied;
        EXPECT_EQ(sad.count(), c.granted ? 0 : 1) << denied;
        (void)TrashFolder::removeTree(stuck);
        Permissoes::setFinderOverride(std::nullopt);
    }
}

TEST_F(TrashBinModelTest, DemoStagesAnEmptyingAndTouchesNothing)
{
    trash({"kept"});
    TrashBinModel model({"varrelo", "--demo-apagando"}, nullptr);
    clock.advance(1999);
    EXPECT_FALSE(model.emptying());
    clock.advance(1);
    EXPECT_TRUE(model.emptying());
    clock.advance(5999);
    EXPECT_TRUE(model.emptying());
    clock.advance(1);
    EXPECT_FALSE(model.emptying());
    EXPECT_FALSE(model.size().has_value());
    EXPECT_FALSE(model.lastFreed().has_value());
    EXPECT_TRUE(QFileInfo::exists(Locations::trashFiles() + "/kept"));
}

// The freed figure belongs to the emptying that made it: once a newer measure
// finds items in the Trash, it no longer stands for the Trash.
TEST_F(TrashBinModelTest, ANewerMeasureThatFindsItemsReplacesTheFreedFigure)
{
    trash({"one"});
    TrashBinModel model({}, nullptr);
    measured(model);
    emptied(model);
    ASSERT_GT(model.lastFreed().value_or(0), 0);
    ASSERT_EQ(model.leftBehind(), 0);

    trash({"two", "three"});
    measured(model);
    EXPECT_EQ(model.count(), 2);
    EXPECT_FALSE(model.lastFreed().has_value());
    EXPECT_FALSE(model.lastFreedValue().isValid());
}

// An entry whose contents went but which itself stayed measures nothing, and
// is still reported as left behind.
TEST_F(TrashBinModelTest, AnEntryThatStaysIsReportedEvenWhenItMeasuresNothing)
{
    trash({"free"});
    home.write("staging/stuck/inside", 20000);
    ASSERT_EQ(Trash::move({home.path() + "/staging/stuck"}).moved.size(), 1);
    TrashBinModel model({}, nullptr);
    model.setEntryRemover([](const QByteArray &path) {
        if (!path.endsWith("/stuck"))
            return TrashFolder::removeTree(path);
        (void)TrashFolder::removeTree(path + "/inside");
        return false;
    });
    model.setDesktopEmptier([] {});
    QSignalSpy sad(&model, &TrashBinModel::mascotSad);
    measured(model);
    emptied(model);
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.leftBehind(), 1);
    EXPECT_EQ(sad.count(), 1);
}

// An emptying in which no entry went reports nothing freed, whatever the
// Trash measures afterwards: what it holds may shrink for other reasons
// (a part of an entry that stays, another program, a full disk).
TEST_F(TrashBinModelTest, NothingFreedWhenNoEntryWent)
{
    home.write("staging/stuck/inside", 33000);
    ASSERT_EQ(Trash::move({home.path() + "/staging/stuck"}).moved.size(), 1);
    TrashBinModel model({}, nullptr);
    model.setEntryRemover([](const QByteArray &path) {
        (void)TrashFolder::removeTree(path + "/inside");
        return false;
    });
    model.setDesktopEmptier([] {});
    measured(model);
    ASSERT_GT(model.size().value_or(0), 0);
    emptied(model);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.leftBehind(), 1);
    EXPECT_EQ(model.lastFreed(), 0);
    EXPECT_EQ(model.activitySource()->report().freed, 0);
}

// A Trash folder that cannot be changed: nothing is deleted, nothing inside
// an entry either, the desktop is not asked, and the model says why.
TEST_F(TrashBinModelTest, AReadOnlyTrashIsReportedAndLeftWhole)
{
    trash({"kept"});
    home.write("staging/folder/inside", 20000);
    ASSERT_EQ(Trash::move({home.path() + "/staging/folder"}).moved.size(), 1);
    const QString files = Locations::trashFiles();
    if (!setImmutable(files, true))
        GTEST_SKIP() << "this file system or account cannot lock folders";
    if (access(QFile::encodeName(files).constData(), W_OK) == 0) {
        setImmutable(files, false);
        GTEST_SKIP() << "a locked folder still reads as writable here";
    }
    TrashBinModel model({}, nullptr);
    std::atomic<int> desktopAsked = 0;
    model.setDesktopEmptier([&desktopAsked] { ++desktopAsked; });
    QSignalSpy sad(&model, &TrashBinModel::mascotSad);
    measured(model);
    const qint64 before = *model.size();
    emptied(model);
    setImmutable(files, false);
    EXPECT_TRUE(model.readOnly());
    EXPECT_EQ(model.leftBehind(), 2);
    EXPECT_EQ(model.size(), before);
    // The island hears that nothing was freed and both entries stayed.
    EXPECT_EQ(model.activitySource()->report().freed, 0);
    EXPECT_EQ(model.activitySource()->report().stayed, 2);
    EXPECT_EQ(desktopAsked, 0);
    EXPECT_EQ(sad.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(files + "/folder/inside"));

    // The next emptying that works clears it.
    emptied(model);
    EXPECT_FALSE(model.readOnly());
    EXPECT_EQ(model.leftBehind(), 0);
}

// With the Trash's "files" a link to the documents, nothing is counted, the
// model says the Trash is not usable, and emptying deletes nothing.
TEST_F(TrashBinModelTest, ATrashWhoseFilesFolderIsALinkIsNeitherMeasuredNorEmptied)
{
    QStringList documents;
    for (const char *name : {"a.odt", "b.pdf", "c.txt"})
        documents << home.write(QString("Documents/") + name, 500'000);
    home.mkdir(".local/share/Trash");
    ASSERT_TRUE(QFile::link(home.path() + "/Documents", Locations::trashFiles()));
    TrashBinModel model({}, nullptr);
    int desktopAsked = 0;
    model.setDesktopEmptier([&desktopAsked] { ++desktopAsked; });
    measured(model);
    EXPECT_FALSE(model.usable());
    EXPECT_EQ(model.problem(), "A pasta “files” da Lixeira é um atalho: nada é medido nem apagado.");
    EXPECT_EQ(model.size(), 0);
    EXPECT_EQ(model.count(), 0);

    model.empty();
    EXPECT_FALSE(model.emptying());
    EXPECT_EQ(desktopAsked, 0);
    for (const QString &document : documents)
        EXPECT_TRUE(QFileInfo::exists(document)) << document.toStdString();
}

// Items of another disk go to that disk's Trash of the user: the model
// counts them with the home Trash and empties them too.
TEST_F(TrashBinModelTest, TheTrashOfAnotherDiskCountsAndEmpties)
{
    trash({"em-casa"});
    const QString disk = home.mkdir("disco");
    const QString diskTrash = disk + "/.Trash-" + QString::number(getuid());
    const QString far = home.write("disco/.Trash-" + QString::number(getuid()) + "/files/longe.bin", 30000);
    home.write("disco/.Trash-" + QString::number(getuid()) + "/info/longe.bin.trashinfo", 10);
    const QString table = home.write("mountinfo", 0);
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("30 1 8:17 / " + QFile::encodeName(disk) + " rw,relatime - ext4 /dev/sdb1 rw\n");
    }
    Locations::setMountTable(table);
    TrashBinModel model({}, nullptr);
    measured(model);
    EXPECT_EQ(model.count(), 2);
    const qint64 before = Scanner::allocatedSize(Locations::trashFiles() + "/em-casa") + Scanner::allocatedSize(far);
    EXPECT_EQ(model.size(), before);

    emptied(model);
    EXPECT_EQ(model.lastFreed(), before);
    EXPECT_EQ(model.leftBehind(), 0);
    EXPECT_FALSE(QFileInfo::exists(far));
    EXPECT_FALSE(QFileInfo::exists(diskTrash + "/info/longe.bin.trashinfo"));
    EXPECT_TRUE(QFileInfo::exists(diskTrash + "/files"));
}

// One disk mounted at two places (the second a folder of it bound
// elsewhere): its Trash is judged once. When the Trash at one mount is a
// link, the bar names it and nothing of that disk is measured or emptied,
// not even the Trash reached through the other mount; when both may be
// used, both are measured and emptied.
TEST_F(TrashBinModelTest, OneDiskMountedTwiceIsMeasuredAndEmptiedThroughEveryMountOrNone)
{
    struct Case {
        const char *name;
        bool link; // the Trash at the disk's first mount a link to the other's
    };
    const Case cases[] = {{"the Trash at one mount a link", true}, {"both Trashes real folders", false}};
    const QString own = "/.Trash-" + QString::number(getuid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.link ? "disco-atalho" : "disco";
        const QString disk = home.mkdir(name);
        const QString bound = home.mkdir(name + "/dados");
        const QString far = home.write(name + "/dados" + own + "/files/longe.bin", 30000);
        home.write(name + "/dados" + own + "/info/longe.bin.trashinfo", 10);
        if (c.link) {
            ASSERT_TRUE(QFile::link("dados" + own, disk + own));
        } else {
            home.write(name + own + "/files/perto.bin", 30000);
            home.mkdir(name + own + "/info");
        }
        const QString table = home.write(name + "-mountinfo", 0);
        {
            QFile f(table);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("30 1 8:17 / " + QFile::encodeName(disk) + " rw,relatime - ext4 /dev/sdb1 rw\n"
                    "31 1 8:17 /dados " + QFile::encodeName(bound) + " rw,relatime - ext4 /dev/sdb1 rw\n");
        }
        Locations::setMountTable(table);
        TrashBinModel model({}, nullptr);
        measured(model);
        if (c.link) {
            EXPECT_EQ(model.count(), 0);
            EXPECT_EQ(model.size(), 0);
            EXPECT_EQ(model.diskProblems(),
                      QStringList{"A Lixeira do disco em " + disk + " é um atalho: nada é medido nem apagado ali."});
        } else {
            EXPECT_EQ(model.count(), 2);
            EXPECT_EQ(model.size(), Scanner::allocatedSize(far) + Scanner::allocatedSize(disk + own + "/files/perto.bin"));
            EXPECT_TRUE(model.diskProblems().isEmpty());
        }

        emptied(model);
        EXPECT_EQ(QFileInfo::exists(far), c.link);
        EXPECT_FALSE(QFileInfo::exists(disk + own + "/files/perto.bin"));
    }
}
