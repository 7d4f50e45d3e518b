/*
 * Computes a burst of particles afresh from the elapsed time and the item's size, with no stored
 * motion or randomness, so equal inputs draw the same picture. Whoever sets the elapsed time moves
 * the burst on, and paint() draws what particles() returns.
 */
#include "Confete.h"

#include <QPainter>
#include <cmath>

Confete::Confete(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QList<Confete::Particle> Confete::particles(qreal e, QSizeF size)
{
    QList<Particle> dots;
    if (e < 0 || e >= duracao)
        return dots;
    const qreal k = 1 - e / duracao;
    dots.reserve(quantidade);
    for (int i = 0; i < quantidade; ++i) {
        const qreal a = 2.4 * i;
        // Speeds vary from 70 up without a random source: particle 3 gets 111 % 110 + 70 = 71.
        const qreal s = (37 * i) % 110 + 70;
        const qreal x = 0.13 * size.width() + e * s * std::cos(a);
        // The squared term is the fall: after 1 s it adds 90 to y.
        const qreal y = 0.42 * size.height() + e * s * std::sin(a) + 90 * e * e;
        dots.append({QPointF(x, y), 2.6 * k, i % 3 == 0});
    }
    return dots;
}

void Confete::setElapsed(qreal elapsed)
{
    if (qFuzzyCompare(elapsed, m_elapsed))
        return;
    m_elapsed = elapsed;
    emit elapsedChanged();
    update();
}

void Confete::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void Confete::paint(QPainter *painter)
{
    const QList<Particle> dots = particles(m_elapsed, size());
    if (dots.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setOpacity(1 - m_elapsed / duracao);
    for (const Particle &p : dots) {
        painter->setBrush(p.branca ? QColor(Qt::white) : m_color);
        painter->drawEllipse(p.centro, p.raio, p.raio);
    }
}
