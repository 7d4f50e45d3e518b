/*
 * Holds a window to a frame rate with two gates that share one interval. Update requests that come
 * too early are swallowed by the event filter and asked for again by a timer. Frames that begin
 * without such a request are delayed by a sleep before they start.
 */
#include "FramePacer.h"

#include "RendererProbe.h"

#include <QQuickWindow>

#include <thread>

FramePacer::FramePacer(QQuickWindow *window, int rate)
    : QObject(window), m_window(window), m_intervalNs(1'000'000'000 / rate)
{
    m_later.setSingleShot(true);
    m_later.setTimerType(Qt::PreciseTimer);
    connect(&m_later, &QTimer::timeout, this, [this] { m_window->requestUpdate(); });
    window->installEventFilter(this);
    // Direct, so the sleep happens on the thread that emits the signal; a queued call would block
    // the GUI thread instead.
    connect(window, &QQuickWindow::beforeFrameBegin, this, &FramePacer::pace, Qt::DirectConnection);
}

bool FramePacer::wanted()
{
    return RendererProbe::software() && !qEnvironmentVariableIsSet("QSG_FIXED_ANIMATION_STEP");
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    // With no frame yet, a full interval counts as elapsed and the request passes. At rate 24 the
    // interval is 41,666,666 ns: 30 ms after a frame the timer gets 12 ms, rounded up so it does
    // not ask too early.
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.nsecsElapsed() : m_intervalNs;
    if (since < m_intervalNs) {
        // Asked again later; the window's own request is spent by now.
        if (!m_later.isActive())
            m_later.start(int((m_intervalNs - since + 999'999) / 1'000'000));
        return true;
    }
    m_sinceFrame.start();
    return false;
}

void FramePacer::pace()
{
    const auto due = m_lastBegin + std::chrono::nanoseconds(m_intervalNs);
    if (std::chrono::steady_clock::now() < due)
        std::this_thread::sleep_until(due);
    m_lastBegin = std::chrono::steady_clock::now();
}
