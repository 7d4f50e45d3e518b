/*
 * Drives the pointer light by hand: each test installs a manual clock, sends events such as enter
 * and leave, moves time on and reads position and strength. Strength rises after an enter and
 * falls after a leave, while the position follows a move gradually. Time stands still between
 * calls to advance, so values read right after an event are exact.
 */
#include "Clock.h"
#include "SegueMouse.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct TestClock {
    TestClock() { Clock::install(&clock); }
    ~TestClock() { Clock::install(nullptr); }
    void advance(SegueMouse &m, qint64 ms)
    {
        // Time moves first, so that the update works out the light for the new instant.
        clock.advance(ms);
        m.update();
    }
    ManualClock clock;
};

} // namespace

TEST(SegueMouse, EnterMoveLeaveAndClick)
{
    // Made before the light, so it is destroyed after it and the clock stays installed for the
    // light's whole life.
    TestClock r;
    SegueMouse light;
    EXPECT_EQ(light.ponto(), SegueMouse::rest);
    EXPECT_EQ(light.clique(), SegueMouse::rest);
    // `dentro` tells only its own changes, never each frame of the light:
    // a binding on it would run again while its own change is applied.
    const QMetaObject *meta = light.metaObject();
    QSignalSpy dentroTold(&light, meta->property(meta->indexOfProperty("dentro")).notifySignal());

    light.enter({10, 20});
    EXPECT_TRUE(light.dentro());
    EXPECT_EQ(light.ponto(), QPointF(10, 20));
    EXPECT_EQ(light.forca(), 0);
    r.advance(light, 250);
    EXPECT_GT(light.forca(), 0.5);
    r.advance(light, 300);
    EXPECT_EQ(light.forca(), 1);

    light.move({110, 20});
    r.advance(light, 50);
    EXPECT_GT(light.ponto().x(), 10);
    EXPECT_LT(light.ponto().x(), 110);
    r.advance(light, 3000);
    EXPECT_NEAR(light.ponto().x(), 110, 0.01);

    // One change so far: the move and the frames told none.
    EXPECT_EQ(dentroTold.count(), 1);
    light.leave();
    EXPECT_FALSE(light.dentro());
    r.advance(light, 700);
    EXPECT_EQ(light.forca(), 0);
    EXPECT_NEAR(light.ponto().x(), 110, 0.01);
    EXPECT_EQ(dentroTold.count(), 2);

    light.click({5, 6});
    EXPECT_EQ(light.clique(), QPointF(5, 6));
    EXPECT_EQ(light.toque(), 0);
    r.advance(light, 700);
    EXPECT_GT(light.toque(), 0.5);
    r.advance(light, 700);
    EXPECT_EQ(light.toque(), 1);
    EXPECT_FALSE(light.animating());
}

TEST(SegueMouse, QuickReturnJumpsAndRisesFromWhereItWas)
{
    TestClock r;
    SegueMouse light;
    light.enter({0, 0});
    r.advance(light, 600);
    light.leave();
    r.advance(light, 300);
    // At 300 ms the fall is under way but not over; the test above finds it at 0 after 700 ms.
    const qreal halfway = light.forca();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    light.enter({50, 50});
    // An enter jumps to the pointer at once, unlike a move, which glides.
    EXPECT_EQ(light.ponto(), QPointF(50, 50));
    // A single millisecond shows the start of the new rise: near the old strength, not near 0.
    r.advance(light, 1);
    EXPECT_NEAR(light.forca(), halfway, 0.02);
    r.advance(light, 600);
    EXPECT_EQ(light.forca(), 1);
}

TEST(SegueMouse, InactiveStaysAtRest)
{
    TestClock r;
    SegueMouse light;
    light.setAtivo(false);
    light.enter({1, 1});
    light.click({1, 1});
    r.advance(light, 100);
    EXPECT_EQ(light.ponto(), SegueMouse::rest);
    EXPECT_EQ(light.clique(), SegueMouse::rest);
    EXPECT_EQ(light.forca(), 0);
    EXPECT_FALSE(light.dentro());
}
