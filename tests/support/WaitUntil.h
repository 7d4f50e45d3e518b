#pragma once

#include "FrameCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

// Every wait in the tests goes through here: events keep running until the
// condition holds or the time-out passes. The default leaves room for a
// loaded machine without letting a fault hang a test for long.
inline constexpr std::chrono::milliseconds kWaitTimeout{15000};

// Window tests advance animations by one fixed step a frame
// (QSG_FIXED_ANIMATION_STEP, set for every window test), so a motion lasts a
// number of frames whatever each frame costs. A loaded machine draws those
// frames slowly: while the windows keep drawing, a time-out is counted in the
// frames it would hold at 60 a second, not in wall seconds.
inline constexpr int kFramesPerSecond = 60;
// A window that has drawn nothing for this long is at rest: no motion is
// under way, so waiting for frames would not help.
inline constexpr std::chrono::milliseconds kAtRest{5000};
// However the windows draw, a wait never outlasts this many time-outs.
inline constexpr int kHardLimit = 20;

// Runs events until `done` holds. It gives up once `timeout` has passed and,
// when windows are drawing, once they have also shown the frames `timeout`
// holds; never after kHardLimit time-outs.
template <typename Condition>
::testing::AssertionResult waitUntil(Condition done, std::chrono::milliseconds timeout = kWaitTimeout)
{
    const auto frames = std::make_unique<FrameCount>();
    const qint64 frameBudget = timeout.count() * kFramesPerSecond / 1000;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (QTest::qWaitFor(done, 20))
            return ::testing::AssertionSuccess();
        const qint64 elapsed = clock.elapsed();
        if (elapsed < timeout.count())
            continue;
        const bool framesLeft = frames->frames() < frameBudget && frames->drawing(kAtRest);
        if (!framesLeft || elapsed >= kHardLimit * timeout.count())
            return ::testing::AssertionFailure() << "condition not met within " << timeout.count() << " ms and "
                                                 << frames->frames() << " frames (" << elapsed << " ms in all)";
    }
}

// Waits until `window`, a Qt Quick window, has drawn `frames` more frames.
template <typename Window>
::testing::AssertionResult waitForFrames(Window *window, int frames = 1, std::chrono::milliseconds timeout = kWaitTimeout)
{
    std::atomic<int> drawn = 0;
    const QMetaObject::Connection c =
        QObject::connect(window, &Window::frameSwapped, window, [&drawn] { ++drawn; }, Qt::DirectConnection);
    window->update();
    const auto result = waitUntil([&] {
        if (drawn < frames)
            window->update();
        return drawn >= frames;
    }, timeout);
    QObject::disconnect(c);
    return result;
}

// Waits until the work handed to the global thread pool has finished and its
// results have been delivered, for checks that nothing arrives late.
inline ::testing::AssertionResult waitForBackgroundWork(std::chrono::milliseconds timeout = kWaitTimeout)
{
    const auto result = waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, timeout);
    QCoreApplication::processEvents();
    return result;
}
