/*
 * Gives each top-level window that has a frame signal its own tally, all sharing one clock and one
 * last-frame time; windows opened later go uncounted.
 */
#include "FrameCount.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

void FrameTally::frameShown()
{
    ++m_frames;
    m_lastFrame = m_clock.elapsed();
}

FrameCount::FrameCount()
{
    // Started before any connection, as a render thread may read it at once.
    m_clock.start();
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->metaObject()->indexOfSignal("frameSwapped()") < 0)
            continue;
        auto tally = std::make_unique<FrameTally>(m_clock, m_lastFrame);
        // Leaving with the tally ends the connection.
        QObject::connect(w, SIGNAL(frameSwapped()), tally.get(), SLOT(frameShown()), Qt::DirectConnection);
        m_windows.push_back(std::move(tally));
    }
}

int FrameCount::frames() const
{
    int most = 0;
    for (const auto &tally : m_windows)
        most = std::max(most, tally->frames());
    return most;
}

bool FrameCount::drawing(std::chrono::milliseconds span) const
{
    // -1 means no frame yet. With a span of 100, a frame at 950 counts until 1049, not at 1050.
    return m_lastFrame >= 0 && m_clock.elapsed() - m_lastFrame < span.count();
}
