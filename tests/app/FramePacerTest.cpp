#include "FramePacer.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

// A window that never rests, paced at 20 frames a second: however the
// machine is loaded, no two frames begin less than 50 ms apart.
TEST(FramePacer, SpacesTheFramesOfARunningMotion)
{
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 200; height: 200; visible: true
            Rectangle {
                width: 100; height: 100; color: "teal"
                RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
            }
        })");
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    new FramePacer(window, 20);
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> begins;
    // Connected after the pacer, so each time is taken once it has waited.
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] {
        const std::lock_guard guard(lock);
        begins.push_back(std::chrono::steady_clock::now());
    }, Qt::DirectConnection);

    const auto count = [&] { const std::lock_guard guard(lock); return begins.size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return count() >= 12; }, 30000));
    const std::lock_guard guard(lock);
    // The first begin may follow a frame drawn before the pacer came.
    for (size_t i = 2; i < begins.size(); ++i)
        EXPECT_GE(begins[i] - begins[i - 1], std::chrono::milliseconds(48)) << "frame " << i;
}
