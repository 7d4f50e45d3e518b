/*
 * Paints the island's outline as one filled path, rebuilt from the item's current size at each
 * paint. A setter given a different value emits the shared change signal and schedules a repaint.
 * The path builder is static and keeps no state, so IlhaWindow can derive its drawn region from
 * the same outline.
 */
#include "IlhaShape.h"

#include <QPainter>

#include <algorithm>

IlhaShape::IlhaShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QPainterPath IlhaShape::caminho(QSizeF size, qreal r, qreal o)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath p;
    if (w <= 0 || h <= 0)
        return p;
    // Narrower than its shoulders (hidden in a notch 0 wide, or on its way
    // there) the outline keeps inside its box instead of crossing itself.
    o = std::min(o, std::min(w / 2, h));
    // The body is w - 2o wide and must hold both corners: with w 20, h 32 and o 8, a radius of 12
    // drops to 2.
    r = std::clamp(std::min(r, std::min(w / 2 - o, h - o)), qreal(0), r);
    p.moveTo(0, 0);
    p.quadTo(o, 0, o, o);
    p.lineTo(o, h - r);
    p.quadTo(o, h, o + r, h);
    p.lineTo(w - o - r, h);
    p.quadTo(w - o, h, w - o, h - r);
    p.lineTo(w - o, o);
    p.quadTo(w - o, 0, w, 0);
    p.closeSubpath();
    return p;
}

void IlhaShape::setRaio(qreal raio)
{
    if (qFuzzyCompare(raio, m_raio))
        return;
    m_raio = raio;
    emit formaChanged();
    update();
}

void IlhaShape::setOmbro(qreal ombro)
{
    if (qFuzzyCompare(ombro, m_ombro))
        return;
    m_ombro = ombro;
    emit formaChanged();
    update();
}

void IlhaShape::setCor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    emit formaChanged();
    update();
}

void IlhaShape::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(caminho(size(), m_raio, m_ombro), m_cor);
}
