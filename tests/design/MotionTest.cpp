/*
 * Checks the spring formula against known properties of damped motion, then the easing curves
 * Motion builds from it and the follower that chases a moving target. Time is passed in as plain
 * numbers, so the results don't depend on a clock or on frames.
 */
#include "Motion.h"
#include "Spring.h"
#include "SpringFollower.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(Spring, StartsAtZeroAndSettlesAtOne)
{
    for (auto p : {Motion::Spring, Motion::Quick, Motion::Island, Motion::Pop, Motion::Button, Motion::Screen}) {
        const Spring s = Motion::parameters(p);
        EXPECT_NEAR(s.step(0), 0.0, 1e-12);
        // The spring only has to come within 0.001 of its end by its settle time, but the curve
        // must finish on exactly 1, or an animation would stop just short of its target.
        EXPECT_NEAR(s.step(s.settleTime()), 1.0, 1e-3);
        const QEasingCurve c = Motion::curve(p);
        EXPECT_NEAR(c.valueForProgress(0), 0.0, 1e-12);
        EXPECT_EQ(c.valueForProgress(1), 1.0);
    }
}

TEST(Spring, OvershootFollowsTheDamping)
{
    auto peak = [](const Spring &s) {
        // The curve is flat around its peak, so steps of 1 ms lose little against the 0.002
        // allowed.
        double m = 0;
        for (double t = 0; t < 2; t += 0.001)
            m = std::max(m, s.step(t));
        return m;
    };
    // Damping 0.5 overshoots by e^(-pi*z/sqrt(1-z^2)) ≈ 16.3 %.
    EXPECT_NEAR(peak(Motion::parameters(Motion::Pop)), 1.163, 0.002);
    EXPECT_LE(peak(Motion::parameters(Motion::Screen)), 1.0 + 1e-9);
    // Response is the undamped period: half a damped period to the first peak.
    const Spring pop = Motion::parameters(Motion::Pop);
    // 0.25 is the damping of 0.5 squared, which makes the damped frequency about 0.866 of omega.
    const double wd = pop.omega() * std::sqrt(1 - 0.25);
    EXPECT_NEAR(pop.step(M_PI / wd), 1.163, 0.002);
}

TEST(Spring, VelocityIsTheDerivative)
{
    const Spring s{0.38, 0.82};
    for (double t : {0.0, 0.05, 0.2, 0.5}) {
        // A smaller step would add rounding noise and a larger one would blur the slope; this one
        // stays within 1e-3.
        const double h = 1e-6;
        const double numeric = (s.displacement(3, -20, t + h) - s.displacement(3, -20, t)) / h;
        EXPECT_NEAR(s.velocity(3, -20, t), numeric, 1e-3);
    }
}

TEST(Motion, ExitAndEntranceNumbers)
{
    struct Case {
        double p, opacity, hillExit;
    };
    // The opacity rows fit three times p, capped at 1: 0.3 gives 0.9. The hill rows fit (1 - p) /
    // 0.7 with the same cap: 0.5 gives about 0.714, and from 0.3 down it is 1.
    for (const Case &c : {Case{1, 1, 0}, Case{0.5, 1, 1 - 0.2 / 0.7}, Case{0.3, 0.9, 1}, Case{0, 0, 1}}) {
        EXPECT_NEAR(Motion::exitOpacity(c.p), c.opacity, 1e-9) << c.p;
        EXPECT_NEAR(Motion::morroSaida(c.p), c.hillExit, 1e-9) << c.p;
    }
    EXPECT_EQ(Motion::appearDelayMs(0), 0);
    EXPECT_EQ(Motion::appearDelayMs(10), 450);
}

TEST(SpringFollower, RetargetKeepsVelocity)
{
    SpringFollower f;
    f.setTarget(0);
    EXPECT_EQ(f.value(), 0);
    f.setTarget(100);
    f.evaluate(0.1);
    const double mid = f.value();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    // Turning back mid-flight: the value keeps moving forward for a moment.
    f.setTarget(0);
    // A spring restarted from rest would fall below mid at once; only the speed it already had can
    // carry it further.
    f.evaluate(0.01);
    EXPECT_GT(f.value(), mid);
    f.evaluate(5);
    // Exact equality: once settled, the value lands on the target and moving() turns false.
    EXPECT_EQ(f.value(), 0);
    EXPECT_FALSE(f.moving());

    f.setAnimated(false);
    // Without animation the value jumps in setTarget itself, with no evaluate in between.
    f.setTarget(40);
    EXPECT_EQ(f.value(), 40);
}

TEST(Motion, AnySpringAsAnExactCurve)
{
    struct Case {
        double response, damping;
    };
    for (const Case &c : {Case{0.35, 1.0}, Case{0.5, 0.65}, Case{0.8, 1.0}, Case{0.6, 0.6}}) {
        SCOPED_TRACE(testing::Message() << c.response << "/" << c.damping);
        const Spring s{c.response, c.damping};
        const int ms = Motion::springDurationMs(c.response, c.damping);
        EXPECT_NEAR(ms / 1000.0, s.settleTime(), 0.001);
        // Progress is a share of the settle time: with 0.8 s, progress 0.25 is the spring at 0.2
        // s.
        const QEasingCurve curve = Motion::springCurve(c.response, c.damping);
        for (double p : {0.0, 0.1, 0.25, 0.5, 0.9})
            EXPECT_NEAR(curve.valueForProgress(p), s.step(p * s.settleTime()), 1e-9) << p;
        EXPECT_EQ(curve.valueForProgress(1), 1.0);
    }
    // Two springs asked for one after the other keep their own motion.
    const QEasingCurve soft = Motion::springCurve(0.9, 1.0);
    const QEasingCurve bouncy = Motion::springCurve(0.3, 0.4);
    EXPECT_LT(soft.valueForProgress(0.05), bouncy.valueForProgress(0.05));
    EXPECT_EQ(Motion::springCurve(0.9, 1.0), soft);
}
