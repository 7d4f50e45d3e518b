#include "FrameSteps.h"

#include <gtest/gtest.h>

// Every motion that counts elapsed time cuts it into steps of at most 0.05 s,
// catching up after a long gap with a bounded number of them.
TEST(FrameSteps, CutsTheGapIntoShortStepsUpToABound)
{
    struct Case {
        double elapsed;
        int count;
        double step;
        double dropped;
    };
    for (const Case &c : {
             Case{1.0 / 60, 1, 1.0 / 60, 0},
             Case{0.05, 1, 0.05, 0},
             Case{0.1, 2, 0.05, 0},         // 10 frames a second
             Case{0.12, 3, 0.04, 0},
             Case{0.5, 10, 0.05, 0},        // 2 frames a second
             Case{2.0, 40, 0.05, 0},        // the longest gap caught up whole
             Case{2.01, 40, 0.05, 0.01},
             Case{600, 40, 0.05, 598},      // a stall is not replayed
             Case{0, 1, 0, 0},
             Case{-3, 1, 0, 0},             // time running backwards
         }) {
        SCOPED_TRACE(c.elapsed);
        const FrameSteps s = FrameSteps::split(c.elapsed);
        EXPECT_EQ(s.count, c.count);
        EXPECT_NEAR(s.step, c.step, 1e-12);
        EXPECT_NEAR(s.dropped, c.dropped, 1e-9);
        EXPECT_LE(s.step, FrameSteps::longest + 1e-12);
    }
}

TEST(FrameSteps, EachStepStandsForItsOwnTimeAndTheLastForTheFrames)
{
    const FrameSteps s = FrameSteps::split(0.5);
    EXPECT_DOUBLE_EQ(s.at(10, 100.5), 100.5);
    EXPECT_NEAR(s.at(1, 100.5), 100.05, 1e-9);
    const FrameSteps stall = FrameSteps::split(60);
    EXPECT_NEAR(stall.at(1, 160), 158.05, 1e-9); // the dropped time lies before
    EXPECT_DOUBLE_EQ(stall.at(40, 160), 160);
}
