#pragma once

#include <QRegion>

class QQuickWindow;

// Keeps a window's X bounding shape to what its frames draw. Where no
// compositor blends a window with an alpha channel, the X server shows every
// pixel inside that shape, transparent ones black, and keeps nothing drawn
// outside it. So each frame's shape is set just before the frame is put
// out, once it is rendered: the server takes the two together, and shows
// neither a pixel the frame leaves undrawn nor one drawn before it.
class DrawnShape
{
    Q_DISABLE_COPY_MOVE(DrawnShape)

public:
    // `window` must have its platform window; it outlives this.
    explicit DrawnShape(QQuickWindow *window);

    // What the frames drawn from now on show, in window coordinates. Called
    // on the GUI thread.
    void setDrawing(const QRegion &drawing);

    // The scene has been synchronised for the next frame (render thread, GUI
    // thread blocked).
    void synchronized();
    // That frame is recorded and about to be put out (render thread).
    void rendered();

private:
    void apply(const QRegion &shape);

    QQuickWindow *m_window;
    void *m_display = nullptr;
    unsigned long m_xid = 0;
    // Written on the GUI thread, read while it waits for the sync.
    QRegion m_drawing;
    // Render thread only.
    QRegion m_synced;
    QRegion m_applied;
    bool m_appliedOnce = false;
};
