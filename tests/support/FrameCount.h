#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

// The frames one window shows, counted on its render thread.
class FrameTally : public QObject
{
    Q_OBJECT

public:
    FrameTally(const QElapsedTimer &clock, std::atomic<qint64> &lastFrame)
        : m_clock(clock), m_lastFrame(lastFrame) {}
    int frames() const { return m_frames; }

public slots:
    void frameShown();

private:
    const QElapsedTimer &m_clock;
    std::atomic<qint64> &m_lastFrame;
    std::atomic<int> m_frames = 0;
};

// Counts the frames each Qt Quick window of the application shows while it
// lives. Windows are found by their frame signal, so a test without windows
// links no Qt Quick.
class FrameCount
{
public:
    FrameCount();
    FrameCount(const FrameCount &) = delete;
    FrameCount &operator=(const FrameCount &) = delete;

    // The most frames one window has shown.
    int frames() const;
    // Whether a frame was shown within the last `span`.
    bool drawing(std::chrono::milliseconds span) const;

private:
    QElapsedTimer m_clock;
    std::atomic<qint64> m_lastFrame = -1;
    std::vector<std::unique_ptr<FrameTally>> m_windows;
};
