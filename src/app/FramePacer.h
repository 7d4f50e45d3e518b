#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

class QQuickWindow;

// Spaces a window's frames at least 1/rate s apart. Under a software
// rasteriser every frame redraws the whole window on the processor, so a
// page whose figures roll and charts glide after each sample would draw as
// fast as the processor allows. The window's update requests are held back
// on the GUI thread, which stays free meanwhile; frames the render thread
// starts on its own (animators) wait there. A lone change after a rest shows
// at once, and a running motion keeps its timing (animations follow the
// clock) with fewer frames.
class FramePacer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramePacer)

public:
    FramePacer(QQuickWindow *window, int rate);

    // Whether a window of this process should be paced: only under a
    // software rasteriser, and not when animations step a fixed amount a
    // frame, where fewer frames would stretch every motion.
    static bool wanted();

    // Frames a second for the main window under a software rasteriser.
    static constexpr int softwareRate = 24;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // On the render thread, before each frame.
    void pace();

    QQuickWindow *m_window;
    qint64 m_intervalNs;
    QElapsedTimer m_sinceFrame;
    QTimer m_later;
    std::chrono::steady_clock::time_point m_lastBegin;
};
