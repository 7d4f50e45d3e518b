/*
 * Resolves an inherited value through the item tree: an object without a value of its own reads
 * its nearest attached ancestor's and forwards that ancestor's change signal.
 */
#include "SaidaDosMorros.h"

#include "NearestAttached.h"

SaidaDosMorros::SaidaDosMorros(QObject *owner) : QObject(owner)
{
    if (auto *item = qobject_cast<QQuickItem *>(owner)) {
        connect(item, &QQuickItem::parentChanged, this, &SaidaDosMorros::follow);
        follow(item->parentItem());
    }
}

SaidaDosMorros *SaidaDosMorros::qmlAttachedProperties(QObject *owner) { return new SaidaDosMorros(owner); }

void SaidaDosMorros::follow(QQuickItem *parent)
{
    // Without this, a reparented item would go on forwarding changes from its former ancestor.
    if (m_inherited)
        disconnect(m_inherited, nullptr, this, nullptr);
    m_inherited = nearestAttached<SaidaDosMorros>(parent);
    if (m_inherited)
        connect(m_inherited, &SaidaDosMorros::saidaChanged, this, [this] {
            if (!m_explicit)
                emit saidaChanged();
        });
    if (!m_explicit)
        emit saidaChanged();
}

qreal SaidaDosMorros::saida() const
{
    if (m_explicit || !m_inherited)
        return m_saida;
    // Recurses upwards until an object with an explicit value, or one with no ancestor to follow,
    // answers.
    return m_inherited->saida();
}

void SaidaDosMorros::setSaida(qreal saida)
{
    m_explicit = true;
    if (saida == m_saida)
        return;
    m_saida = saida;
    emit saidaChanged();
}
