#include "SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One application per user: a second start finds the first, wakes it and
// ends; once the first is gone the next start is the first again.
TEST(SingleInstance, ASecondStartWakesTheFirstAndEnds)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    {
        SingleInstance first(runtime.path());
        ASSERT_TRUE(first.acquire());
        QSignalSpy woken(&first, &SingleInstance::woken);

        SingleInstance second(runtime.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_TRUE(second.wakeFirst());
        EXPECT_TRUE(woken.wait(5000));
        EXPECT_EQ(woken.size(), 1);
    }
    SingleInstance later(runtime.path());
    EXPECT_TRUE(later.acquire());
    // Nobody else holds the lock: there is no first to wake.
    SingleInstance alone(QTemporaryDir().path());
    EXPECT_FALSE(alone.wakeFirst());
}
