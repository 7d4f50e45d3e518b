#include "Clock.h"
#include "GioHome.h"
#include "Locations.h"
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
    QSignalSpy sad(&model, &TrashBinModel::mascoteTriste);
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
    QSignalSpy sad(&model, &TrashBinModel::mascoteTriste);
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
