#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The exit progress of the dotted backdrops inside a view being removed
// (0 no exit, 1 complete). Only the state transition writes it; a backdrop
// reads SaidaDosMorros.saida on itself and gets its nearest writer's value, or 0.
class SaidaDosMorros : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(SaidaDosMorros)

    Q_PROPERTY(qreal saida READ saida WRITE setSaida NOTIFY saidaChanged)

public:
    explicit SaidaDosMorros(QObject *owner);
    static SaidaDosMorros *qmlAttachedProperties(QObject *owner);

    qreal saida() const;
    void setSaida(qreal saida);

signals:
    void saidaChanged();

private:
    void follow(QQuickItem *parent);

    QPointer<SaidaDosMorros> m_inherited;
    bool m_explicit = false;
    qreal m_saida = 0;
};
