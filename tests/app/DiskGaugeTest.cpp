/*
 * Feeds a DiskGauge sizes by hand and drives its periodic reads with a manual clock, so no check
 * waits in real time.
 */
#include "Clock.h"
#include "DiskGauge.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The destructor body uninstalls the clock before the member dies, so no dangling pointer stays
// installed.
struct TestClock {
    TestClock() { Clock::install(&clock); }
    ~TestClock() { Clock::install(nullptr); }
    ManualClock clock;
};

} // namespace

TEST(DiskGauge, FractionAndColour)
{
    struct Case {
        qint64 total, free;
        double fraction;
        bool nearlyFull;
    };
    DiskGauge m;
    // Free above total goes negative unclamped, (1000 - 2000) / 1000 = -1; a zero total gives 0.
    for (const Case &c : {Case{1000, 100, 0.9, false}, Case{1000, 50, 0.95, true}, Case{1000, 2000, -1, false},
                          Case{0, 0, 0, false}, Case{1, 0, 1, true}}) {
        m.receive(c.total, c.free);
        EXPECT_NEAR(m.fraction(), c.fraction, 1e-12) << c.total << " " << c.free;
        EXPECT_EQ(m.nearlyFull(), c.nearlyFull) << c.total << " " << c.free;
    }
    // 123.456789 decimal GB rounds to two places.
    m.receive(500'000'000'000, 123'456'789'000);
    EXPECT_EQ(m.text(), "123,46 GB livres");
    // A failed read discards the earlier figures.
    m.readFailed();
    EXPECT_EQ(m.text(), "…");
    EXPECT_EQ(m.fraction(), 0);
    EXPECT_FALSE(m.nearlyFull());
}

TEST(DiskGauge, ReadsOnShowThenEveryThirtySecondsWhileShown)
{
    // Declared before the gauge, so it outlives it.
    TestClock r;
    DiskGauge m;
    QSignalSpy reads(&m, &DiskGauge::readNow);
    r.clock.advance(60'000);
    EXPECT_EQ(reads.size(), 0);

    m.setActive(true);
    EXPECT_EQ(reads.size(), 1);
    // One millisecond short of the period, to pin its exact boundary.
    r.clock.advance(29'999);
    EXPECT_EQ(reads.size(), 1);
    r.clock.advance(1);
    EXPECT_EQ(reads.size(), 2);
    r.clock.advance(30'000);
    EXPECT_EQ(reads.size(), 3);

    m.setActive(false);
    r.clock.advance(120'000);
    EXPECT_EQ(reads.size(), 3);
    // Shown again: a fresh first reading at once, then a fresh period.
    r.clock.advance(10'000);
    m.setActive(true);
    EXPECT_EQ(reads.size(), 4);
    r.clock.advance(30'000);
    EXPECT_EQ(reads.size(), 5);
}
