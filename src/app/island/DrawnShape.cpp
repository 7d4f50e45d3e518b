#include "DrawnShape.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <vector>

// After Qt's headers: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

DrawnShape::DrawnShape(QQuickWindow *window) : m_window(window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_display = x11 ? x11->display() : nullptr;
    m_xid = window->winId();
    apply(QRegion());
    if (m_display)
        XFlush(static_cast<Display *>(m_display));
}

void DrawnShape::setDrawing(const QRegion &drawing)
{
    m_drawing = drawing;
}

void DrawnShape::synchronized()
{
    m_synced = m_drawing;
}

void DrawnShape::rendered()
{
    if (m_appliedOnce && m_synced == m_applied)
        return;
    // The frame is drawn when it is put out; a software renderer takes long
    // over it. Drawn first, the frame follows its shape at once.
    const QSGRendererInterface *renderer = m_window->rendererInterface();
    if (renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL) {
        m_window->beginExternalCommands();
        if (QOpenGLContext *gl = QOpenGLContext::currentContext())
            gl->functions()->glFinish();
        m_window->endExternalCommands();
    }
    // Not flushed: the frame going out sends it along.
    apply(m_synced);
}

void DrawnShape::apply(const QRegion &shape)
{
    if (!m_display)
        return;
    m_applied = shape;
    m_appliedOnce = true;
    std::vector<XRectangle> rects;
    rects.reserve(size_t(shape.rectCount()));
    for (const QRect &r : shape)
        rects.push_back({short(r.x()), short(r.y()), ushort(r.width()), ushort(r.height())});
    // Qt's X connection is the GL driver's too, so the shape reaches the
    // server right before the frame.
    XShapeCombineRectangles(static_cast<Display *>(m_display), m_xid, ShapeBounding, 0, 0, rects.data(),
                            int(rects.size()), ShapeSet, Unsorted);
}
