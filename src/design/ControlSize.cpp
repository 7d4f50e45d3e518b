/*
 * Resolves a size through a chain of attached objects: one without a value of its own answers with
 * that of the nearest ancestor, which may ask further up in turn. Each listens to the one it
 * inherits from, so a change travels down until it meets an explicit size, and reparenting the
 * item rebuilds the link.
 */
#include "ControlSize.h"

#include "NearestAttached.h"

ControlSize::ControlSize(QObject *owner) : QObject(owner), m_item(qobject_cast<QQuickItem *>(owner))
{
    if (m_item) {
        connect(m_item, &QQuickItem::parentChanged, this, &ControlSize::follow);
        follow(m_item->parentItem());
    }
}

ControlSize *ControlSize::qmlAttachedProperties(QObject *owner) { return new ControlSize(owner); }

void ControlSize::follow(QQuickItem *parent)
{
    if (m_inherited)
        disconnect(m_inherited, nullptr, this, nullptr);
    m_inherited = nullptr;
    // The nearest ancestor that carries the attached object decides.
    m_inherited = nearestAttached<ControlSize>(parent);
    if (m_inherited)
        connect(m_inherited, &ControlSize::sizeChanged, this, [this] {
            // An explicit size hides the inherited one, so a change above is not passed on.
            if (!m_explicit)
                emit sizeChanged();
        });
    if (!m_explicit)
        emit sizeChanged();
}

ControlSize::Size ControlSize::size() const
{
    if (m_explicit || !m_inherited)
        return m_size;
    return m_inherited->size();
}

void ControlSize::setSize(Size size)
{
    m_explicit = true;
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
}
