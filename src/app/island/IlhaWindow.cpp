#include "IlhaWindow.h"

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
    setResizeMode(QQuickView::SizeRootObjectToView);
    resize(IlhaController::panelSize);
    setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(controller)}});
    setSource(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/Island/IlhaView.qml")));
    // A mask set before the platform window exists would be lost.
    create();

    // The drawn outline trails the box while it shrinks: clicks there still
    // belong to the island, and the mask must not cut the drawing short.
    if (QQuickItem *root = rootObject()) {
        QQmlProperty(root, QStringLiteral("outline")).connectNotifySignal(this, SLOT(outlineChanged()));
        outlineChanged();
    }
}

void IlhaWindow::outlineChanged()
{
    QQuickItem *root = rootObject();
    const QSizeF t = root ? root->property("outline").toSizeF() : QSizeF();
    m_desenho = QRectF((width() - t.width()) / 2, 0, t.width(), t.height()).toRect();
    applyArea();
}

void IlhaWindow::prepare()
{
    // The first frame of a window builds its renderer and shaders, and the
    // GUI thread waits for it; here it is drawn beyond every screen, not
    // when work starts.
    const QRect desktop = screen() ? screen()->virtualGeometry() : QRect();
    setGeometry(QRect(desktop.topLeft() - QPoint(2 * width(), 2 * height()), size()));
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
    setGeometry(frame);
    if (!isVisible())
        show();
    raise();
}

void IlhaWindow::collapse() { hide(); }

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
    if (!noClicks)
        setMask(QRegion(area));
}
