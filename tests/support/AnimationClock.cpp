// The clock of every window test. Window tests advance animations by one
// fixed step a frame (QSG_FIXED_ANIMATION_STEP), so a loaded machine draws a
// motion in more wall time; the application's delayed steps (the island's
// dwell, the monitor's sampling, the mascot's breathing) run on this clock,
// which moves with the same animation driver, so a step and a motion keep
// their order however slowly the frames come.
#include "Clock.h"

#include <QAbstractAnimation>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class AnimationClock final : public QAbstractAnimation, public Clock
{
public:
    AnimationClock() { start(); }

    qint64 nowMs() const override { return m_steps.nowMs(); }
    void after(qint64 ms, QObject *context, std::function<void()> fn) override
    {
        // A step for "a later turn" needs no frame to come.
        if (ms <= 0)
            QTimer::singleShot(std::chrono::milliseconds(0), context, std::move(fn));
        else
            m_steps.after(ms, context, std::move(fn));
    }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int ms) override { m_steps.advance(ms - m_steps.nowMs()); }

private:
    ManualClock m_steps;
};

class AnimationClockEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_clock = std::make_unique<AnimationClock>();
        Clock::install(m_clock.get());
    }
    void TearDown() override
    {
        Clock::install(nullptr);
        m_clock.reset();
    }

private:
    std::unique_ptr<AnimationClock> m_clock;
};

const auto *registered = ::testing::AddGlobalTestEnvironment(new AnimationClockEnvironment);

} // namespace
