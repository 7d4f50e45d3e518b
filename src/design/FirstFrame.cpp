#include "FirstFrame.h"

#include <QQuickItem>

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
    // A window that already draws has shown its first frame, or is about to.
    if (!window || window->isSceneGraphInitialized()) {
        setShown(window != nullptr);
        return;
    }
    setShown(false);
    // Emitted on the render thread: queued here.
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, [this] {
        disconnect(m_swapped);
        setShown(true);
    }, Qt::QueuedConnection);
}

void FirstFrame::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
