#include "FramePacer.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// The update requests that reach the window: installed before the pacer, it
// sees only those the pacer lets through.
class Deliveries : public QObject
{
public:
    explicit Deliveries(const QElapsedTimer &clock) : m_clock(clock) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            times.push_back(m_clock.nsecsElapsed());
        return false;
    }
    std::vector<qint64> times;

private:
    const QElapsedTimer &m_clock;
};

void expectSpaced(const std::vector<qint64> &times, const char *what)
{
    // The first may follow a frame from before the pacer came.
    for (size_t i = 2; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 48'000'000) << what << " " << i;
}

} // namespace

// A window that never rests, paced at 20 frames a second: however the
// machine is loaded, no two frames begin less than 50 ms apart, whether the
// GUI thread drives the motion or the render thread does (an animator).
// When the GUI thread drives it, its update requests wait, not the thread
// itself: a 5 ms timer keeps firing many times a frame.
TEST(FramePacer, SpacesTheFramesOfARunningMotion)
{
    struct Case {
        const char *motion;
        bool fromGuiThread;
    };
    const Case cases[] = {
        {"RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }", true},
        {"RotationAnimator on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.motion);
        // Declared first, so they outlive the window and its render thread.
        QElapsedTimer clock;
        clock.start();
        Deliveries deliveries(clock);
        std::mutex lock;
        std::vector<qint64> begins;
        QQmlApplicationEngine engine;
        engine.loadData(QStringLiteral(R"(
            import QtQuick
            Window {
                width: 200; height: 200; visible: true
                Rectangle { width: 100; height: 100; color: "teal"; %1 }
            })").arg(QLatin1String(c.motion)).toUtf8());
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

        window->installEventFilter(&deliveries);
        new FramePacer(window, 20);
        int turns = 0;
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
        turn.start(5);
        // Connected after the pacer, so each time is taken once it has waited.
        QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, [&] {
            const std::lock_guard guard(lock);
            begins.push_back(clock.nsecsElapsed());
        }, Qt::DirectConnection);

        const auto frames = [&] { const std::lock_guard guard(lock); return begins.size(); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames() >= 12; }, 30000));
        turn.stop();
        window->removeEventFilter(&deliveries);
        const std::lock_guard guard(lock);
        expectSpaced(begins, "frame");
        if (c.fromGuiThread) {
            EXPECT_GE(deliveries.times.size(), 8u);
            expectSpaced(deliveries.times, "update request");
            EXPECT_GE(turns, 3 * int(begins.size()));
        }
    }
}
