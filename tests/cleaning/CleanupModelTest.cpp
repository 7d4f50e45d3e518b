#include "CleanupModel.h"
#include "TempHome.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(CleanupModel, StartsIdleWithTheFourCategories)
{
    TempHome home;
    CleanupModel model;
    EXPECT_EQ(model.phase(), CleanupModel::Phase::Idle);
    EXPECT_TRUE(model.results().isEmpty());
    EXPECT_TRUE(model.deselected().isEmpty());
    EXPECT_EQ(model.categories(), Categories::all());
    EXPECT_EQ(model.selectedSize(), 0);
}

TEST(CleanupModel, ScanStoresOneKeyPerCategoryThenTurnsReady)
{
    TempHome home;
    home.write("Library/Caches/app/blob", 5000);
    CleanupModel model;
    QSignalSpy results(&model, &CleanupModel::resultsChanged);
    model.scan();
    EXPECT_EQ(model.phase(), CleanupModel::Phase::Scanning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == CleanupModel::Phase::Ready; }, 5000));
    EXPECT_EQ(results.count(), 4);
    EXPECT_EQ(model.scannedCount(), 4);
    ASSERT_EQ(model.results().value("userCaches").size(), 1);
    EXPECT_GT(model.selectedSize(), 0);
}
