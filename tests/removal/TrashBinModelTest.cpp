#include "TrashBinModel.h"

#include <gtest/gtest.h>

TEST(TrashBinModel, StartsUnmeasured)
{
    TrashBinModel model;
    EXPECT_FALSE(model.size().has_value());
    EXPECT_FALSE(model.sizeValue().isValid());
    EXPECT_EQ(model.count(), 0);
    EXPECT_FALSE(model.emptying());
    EXPECT_FALSE(model.lastFreedValue().isValid());
    EXPECT_EQ(model.leftBehind(), 0);
}
