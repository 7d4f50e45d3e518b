#pragma once

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

// Every wait in the tests goes through here: events keep running until the
// condition holds or the time-out passes. The default leaves room for a
// loaded machine without letting a fault hang a test for long.
inline constexpr std::chrono::milliseconds kWaitTimeout{15000};

template <typename Condition>
::testing::AssertionResult waitUntil(Condition done, std::chrono::milliseconds timeout = kWaitTimeout)
{
    if (QTest::qWaitFor(done, int(timeout.count())))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "condition not met within " << timeout.count() << " ms";
}

// Waits until `window` has drawn `frames` more frames. The render thread
// reports them, hence the atomic.
inline ::testing::AssertionResult waitForFrames(QQuickWindow *window, int frames = 1,
                                                std::chrono::milliseconds timeout = kWaitTimeout)
{
    std::atomic<int> drawn = 0;
    const QMetaObject::Connection c =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { ++drawn; }, Qt::DirectConnection);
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
