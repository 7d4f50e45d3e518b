#include "IlhaWindow.h"

#include "IlhaShape.h"
#include "WindowBlending.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>

#include <utility>

Qt::WindowFlags IlhaWindow::baseFlags()
{
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
           Qt::BypassWindowManagerHint | Qt::NoDropShadowWindowHint;
}

IlhaWindow::IlhaWindow(QQmlEngine *engine, IlhaController *controller, QWindow *mainWindow)
    : QQuickView(engine, nullptr)
{
    setTransientParent(mainWindow);
    // Nothing takes clicks until the island has a box.
    setFlags(baseFlags() | Qt::WindowTransparentForInput);
    setTitle(QStringLiteral("Varrelo"));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
    setColor(Qt::transparent);
    m_blended = WindowBlending::blended();
    setResizeMode(QQuickView::SizeRootObjectToView);
    resize(IlhaController::panelSize);
    setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
    setSource(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/Island/IlhaView.qml")));
    // A mask set before the platform window exists would be lost.
    create();
    if (!m_blended) {
        m_shape = std::make_unique<DrawnShape>(this);
        connect(this, &QQuickWindow::afterRendering, this, [this] { m_shape->rendered(); }, Qt::DirectConnection);
    }
    connect(this, &QQuickWindow::afterSynchronizing, this, &IlhaWindow::synchronized, Qt::DirectConnection);
    connect(this, &QQuickWindow::frameSwapped, this, &IlhaWindow::frameDrawn, Qt::DirectConnection);

    // The drawn outline trails the box while it shrinks: clicks there still
    // belong to the island, and the mask must not cut the drawing short.
    if (QQuickItem *root = rootObject()) {
        QQmlProperty(root, QStringLiteral("outline")).connectNotifySignal(this, SLOT(outlineChanged()));
        QQmlProperty(root, QStringLiteral("outlineRadius")).connectNotifySignal(this, SLOT(outlineChanged()));
        QQmlProperty(root, QStringLiteral("outlineOpacity")).connectNotifySignal(this, SLOT(outlineChanged()));
        outlineChanged();
    }
}

IlhaWindow::~IlhaWindow()
{
    // The render thread calls into this window until its surface is gone.
    destroy();
}

void IlhaWindow::outlineChanged()
{
    QQuickItem *root = rootObject();
    const QSizeF t = root ? root->property("outline").toSizeF() : QSizeF();
    const qreal x = (width() - t.width()) / 2;
    m_desenho = QRectF(x, 0, t.width(), t.height()).toRect();
    if (m_shape && root) {
        // Unblended, a pixel shows whole or not at all: a fading outline
        // shows until it is half gone.
        QRegion drawing;
        if (root->property("outlineOpacity").toReal() >= 0.5) {
            const QPainterPath path = IlhaShape::caminho(t, root->property("outlineRadius").toReal(),
                                                         root->property("ombro").toReal());
            drawing = QRegion(path.translated(x, 0).toFillPolygon().toPolygon(), Qt::WindingFill);
        }
        m_shape->setDrawing(drawing);
    }
    applyArea();
}

QRect IlhaWindow::offstage() const
{
    const QRect desktop = screen() ? screen()->virtualGeometry() : QRect();
    return QRect(desktop.topLeft() - QPoint(2 * width(), 2 * height()), size());
}

void IlhaWindow::prepare()
{
    // The first frame of a window builds its renderer and shaders, and the
    // GUI thread waits for it; here it is drawn beyond every screen, not
    // when work starts.
    setGeometry(offstage());
    m_preparing = true;
    connect(this, &QQuickWindow::frameSwapped, this, &IlhaWindow::prepared,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    show();
}

void IlhaWindow::prepared()
{
    if (std::exchange(m_preparing, false))
        hide();
}

void IlhaWindow::place(const QRect &frame)
{
    m_preparing = false;
    if (m_onStage) {
        setGeometry(frame);
        raise();
        return;
    }
    // A window shown anew is blank until its first frame, and a loaded
    // machine draws frames late and far apart: the panel is drawn beyond
    // every screen with the island in the notch, moved in place with that
    // frame, and the island comes out of the notch from there.
    hold(true);
    // Showings that come while one waits ride on its frame: every frame
    // holds all that is to show by then.
    const bool waiting = !m_arrival.isEmpty();
    m_arrival = frame;
    if (waiting)
        return;
    if (!isVisible()) {
        setGeometry(offstage());
        show();
    }
    // The caller sets the content right after this, before any sync.
    m_awaited = ++m_showing;
    update();
}

void IlhaWindow::hold(bool held)
{
    if (QQuickItem *root = rootObject())
        root->setProperty("held", held);
}

void IlhaWindow::awaitFrame(bool awaited)
{
    if (QQuickItem *root = rootObject())
        root->setProperty("frameAwaited", awaited);
}

void IlhaWindow::whenOnScreen(std::function<void()> fn)
{
    if (!isVisible()) {
        fn();
        return;
    }
    if (!m_onStage) {
        m_afterArrival.append(std::move(fn));
        return;
    }
    // The frame showing the change may still show it at its start (a
    // withdrawal waits for it there): what is timed counts from the frame
    // after it, the first to show the motion under way.
    m_afterFrame.append([this, fn = std::move(fn)]() mutable { afterNextFrame(std::move(fn)); });
    m_frameAwaited = true;
    awaitFrame(true);
    update();
}

void IlhaWindow::afterNextFrame(std::function<void()> fn)
{
    if (!isVisible()) {
        fn();
        return;
    }
    m_afterFrame.append(std::move(fn));
    m_frameAwaited = true;
    update();
}

void IlhaWindow::synchronized()
{
    // On the render thread, the GUI thread waiting.
    if (const int showing = m_awaited.exchange(0))
        m_synced = showing;
    if (m_frameAwaited.exchange(false))
        m_inFrame.append(std::exchange(m_afterFrame, {}));
    if (m_shape)
        m_shape->synchronized();
}

void IlhaWindow::frameDrawn()
{
    // On the render thread.
    if (const int showing = std::exchange(m_synced, 0))
        QMetaObject::invokeMethod(this, [this, showing] { arrive(showing); }, Qt::QueuedConnection);
    if (!m_inFrame.isEmpty()) {
        QMetaObject::invokeMethod(this, [this, waiting = std::exchange(m_inFrame, {})] {
            awaitFrame(false);
            for (const std::function<void()> &fn : waiting)
                fn();
        }, Qt::QueuedConnection);
    }
}

void IlhaWindow::arrive(int showing)
{
    if (showing != m_showing || m_arrival.isEmpty())
        return;
    m_onStage = true;
    setGeometry(std::exchange(m_arrival, QRect()));
    raise();
    hold(false);
    // What the panel holds grows out of the notch from here on.
    for (const std::function<void()> &fn : std::exchange(m_afterArrival, {}))
        fn();
}

void IlhaWindow::collapse()
{
    awaitFrame(false);
    for (const std::function<void()> &fn : std::exchange(m_afterArrival, {}))
        fn();
    m_onStage = false;
    m_arrival = QRect();
    m_awaited = 0;
    hide();
    setGeometry(offstage());
}

void IlhaWindow::acceptClicksIn(const QRect &box)
{
    m_box = box;
    applyArea();
}

void IlhaWindow::applyArea()
{
    QRect area = m_box.isEmpty() ? QRect() : m_box;
    if (!m_desenho.isEmpty())
        area = area.isEmpty() ? m_desenho : area.united(m_desenho);
    if (area == m_area)
        return;
    m_area = area;
    // An empty mask means the whole window to the platform, so "nowhere"
    // is said with the input flag instead.
    const bool noClicks = area.isEmpty();
    if (flags().testFlag(Qt::WindowTransparentForInput) != noClicks)
        setFlag(Qt::WindowTransparentForInput, noClicks);
    // Without a compositor the drawn shape bounds the clicks as well.
    if (!noClicks && m_blended)
        setMask(QRegion(area));
}
