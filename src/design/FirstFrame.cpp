#include "FirstFrame.h"

#include <QEvent>
#include <QQuickItem>

namespace {

constexpr const char *unseenProperty = "varreloUnseen";

bool unseen(const QQuickWindow *window)
{
    return window->property(unseenProperty).toBool();
}

} // namespace

void FirstFrame::setUnseen(QQuickWindow *window, bool unseen)
{
    // Sent to the window as an event, which the watching attachees hear.
    window->setProperty(unseenProperty, unseen);
}

FirstFrame::FirstFrame(QObject *attachee) : QObject(attachee)
{
    // An object declared inside an item (an animation, a helper) follows
    // that item's window.
    QObject *owner = attachee;
    while (owner && !qobject_cast<QQuickItem *>(owner))
        owner = owner->parent();
    auto *item = qobject_cast<QQuickItem *>(owner);
    if (!item) {
        m_shown = true;
        return;
    }
    connect(item, &QQuickItem::windowChanged, this, &FirstFrame::watch);
    watch(item->window());
}

void FirstFrame::watch(QQuickWindow *window)
{
    disconnect(m_swapped);
    disconnect(m_visible);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_drawn = false;
    // A window that already draws has shown its first frame, or is about to.
    if (!window || window->isSceneGraphInitialized()) {
        setShown(window != nullptr);
        return;
    }
    setShown(false);
    // Emitted on the render thread: queued here.
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, [this] {
        disconnect(m_swapped);
        m_drawn = true;
        check();
    }, Qt::QueuedConnection);
    // A window hidden as soon as it drew, or drawn unseen (the onboarding
    // covers the main window), starts what decorates it when it shows
    // again, not while the onboarding plays.
    m_visible = connect(window, &QWindow::visibleChanged, this, &FirstFrame::check);
    window->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::DynamicPropertyChange)
        check();
    return QObject::eventFilter(watched, event);
}

void FirstFrame::check()
{
    if (m_shown || !m_drawn || !m_window || !m_window->isVisible() || unseen(m_window))
        return;
    disconnect(m_visible);
    m_window->removeEventFilter(this);
    setShown(true);
}

void FirstFrame::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
