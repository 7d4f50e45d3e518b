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
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, [this, window] {
        disconnect(m_swapped);
        // A window hidden as soon as it drew (the onboarding covers the main
        // window) starts what decorates it when it shows again, not while
        // the onboarding gets ready.
        if (window->isVisible()) {
            setShown(true);
            return;
        }
        m_swapped = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                return;
            disconnect(m_swapped);
            setShown(true);
        });
    }, Qt::QueuedConnection);
}

void FirstFrame::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
