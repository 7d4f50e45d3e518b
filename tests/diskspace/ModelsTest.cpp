#include "DuplicatesModel.h"
#include "LargeFilesModel.h"
#include "StorageModel.h"
#include "TempHome.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

TEST(Models, StartEmptyAndIdle)
{
    TempHome home;
    StorageModel storage;
    EXPECT_EQ(storage.rootUrl(), home.path());
    EXPECT_EQ(storage.root(), nullptr);
    EXPECT_TRUE(storage.path().isEmpty());
    EXPECT_TRUE(storage.pending().isEmpty());
    EXPECT_FALSE(storage.diskValue().isValid());

    DuplicatesModel dups;
    QAbstractItemModelTester groupsTester(dups.groupList());
    EXPECT_EQ(dups.roots(), QStringList({home.path() + "/Desktop", home.path() + "/Documents",
                                         home.path() + "/Downloads", home.path() + "/Pictures",
                                         home.path() + "/Movies", home.path() + "/Music"}));
    EXPECT_FALSE(dups.scanning());
    EXPECT_FALSE(dups.scanned());
    EXPECT_EQ(dups.groupList()->count(), 0);
    EXPECT_FALSE(dups.lastFreedValue().isValid());

    LargeFilesModel large;
    QAbstractItemModelTester filesTester(large.fileList());
    EXPECT_EQ(large.minSizeMB(), 100);
    EXPECT_EQ(large.age(), LargeFilesModel::Age::Any);
    EXPECT_EQ(large.fileList()->count(), 0);
    EXPECT_FALSE(large.scanning());
    EXPECT_FALSE(large.scanned());
    EXPECT_TRUE(large.marked().isEmpty());
}
