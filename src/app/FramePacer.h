#pragma once

#include <QObject>

#include <chrono>

class QQuickWindow;

// Spaces a window's frames at least 1/rate s apart. Under a software
// rasteriser every frame redraws the whole window on the processor, so a
// page whose figures roll and charts glide after each sample would draw as
// fast as the processor allows. The render thread waits out the rest of the
// interval before it begins a frame: a lone change after a rest shows at
// once, and a running motion keeps its timing (animations follow the clock)
// with fewer frames.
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

private:
    // On the render thread, before each frame.
    void pace();

    std::chrono::steady_clock::duration m_interval;
    std::chrono::steady_clock::time_point m_lastBegin;
};
