#pragma once

#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds the next frame of a window on its render thread until let go or
// until `limit` has passed, then lets every frame by: a window slow to draw
// one frame. Counts the frames the window puts out meanwhile.
class HeldFrames
{
public:
    HeldFrames(QQuickWindow *window, std::chrono::milliseconds limit) : m_limit(limit)
    {
        QObject::connect(window, &QQuickWindow::beforeRendering, &m_receiver, [this] {
            std::unique_lock lock(m_mutex);
            m_released.wait_for(lock, m_limit, [this] { return !m_holding; });
            m_holding = false;
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, &m_receiver, [this] { ++m_drawn; },
                         Qt::DirectConnection);
    }
    ~HeldFrames() { release(); }

    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }
    // Frames the window has put out.
    int drawn() const { return m_drawn; }

private:
    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = true;
    std::atomic<int> m_drawn = 0;
    QObject m_receiver;
};
