/*
 * An attached value inherited down the item tree: saida() answers with the object's own value once
 * one is set, else asks the object follow() found above it. A change signal is passed down the
 * same links until an object with its own value stops it.
 */
#include "MorroSaida.h"

#include "NearestAttached.h"

MorroSaida::MorroSaida(QObject *owner) : QObject(owner)
{
    if (auto *item = qobject_cast<QQuickItem *>(owner)) {
        connect(item, &QQuickItem::parentChanged, this, &MorroSaida::follow);
        follow(item->parentItem());
    }
}

MorroSaida *MorroSaida::qmlAttachedProperties(QObject *owner) { return new MorroSaida(owner); }

void MorroSaida::follow(QQuickItem *parent)
{
    // Without this, changes of the former ancestor would still be announced here.
    if (m_inherited)
        disconnect(m_inherited, nullptr, this, nullptr);
    m_inherited = nearestAttached<MorroSaida>(parent);
    if (m_inherited)
        connect(m_inherited, &MorroSaida::saidaChanged, this, [this] {
            if (!m_explicit)
                emit saidaChanged();
        });
    if (!m_explicit)
        emit saidaChanged();
}

qreal MorroSaida::saida() const
{
    if (m_explicit || !m_inherited)
        return m_saida;
    return m_inherited->saida();
}

void MorroSaida::setSaida(qreal saida)
{
    m_explicit = true;
    if (saida == m_saida)
        return;
    m_saida = saida;
    emit saidaChanged();
}
