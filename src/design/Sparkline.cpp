/*
 * Draws a history as a filled area with a line over it. paint() settles the top value once through
 * topo() and builds the same curve twice from it, closed for the fill and open for the stroke, so
 * the two always match. The property setters ignore equal values and otherwise signal the change
 * and ask for a repaint.
 */
#include "Sparkline.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

QPainterPath LinhaHistorico::path(const QList<qreal> &values, qreal top, bool fechada, QSizeF size)
{
    QPainterPath p;
    const qsizetype n = values.size();
    if (n < 2)
        return p;
    const qreal w = size.width();
    const qreal h = size.height();
    // 48 slots have 47 gaps. At width 94 the step is 2, so three values sit at x = 90, 92 and 94;
    // more than 48 values would start left of 0.
    const qreal step = w / 47;
    auto point = [&](qsizetype i) {
        const qreal v = std::clamp(values[i], qreal(0), top);
        // Needs top above 0, which topo() ensures. At height 22 and top 10, a value of 0 lands at
        // y = 21 and 10 at y = 1.
        return QPointF(step * qreal(48 - n) + step * qreal(i), h - 1 - (h - 2) * v / top);
    };
    const QPointF first = point(0);
    p.moveTo(first);
    QPointF previous = first;
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF current = point(i);
        const qreal midX = (previous.x() + current.x()) / 2;
        p.cubicTo({midX, previous.y()}, {midX, current.y()}, current);
        previous = current;
    }
    if (fechada) {
        p.lineTo(previous.x(), h);
        p.lineTo(first.x(), h);
        p.closeSubpath();
    }
    return p;
}

Sparkline::Sparkline(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void Sparkline::setValues(const QList<qreal> &values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit valuesChanged();
    update();
}

void Sparkline::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    emit tintChanged();
    update();
}

void Sparkline::setMaxValue(const QVariant &maxValue)
{
    if (maxValue == m_maxValue)
        return;
    m_maxValue = maxValue;
    emit maxValueChanged();
    update();
}

qreal Sparkline::topo(const QList<qreal> &values, const QVariant &maxValue)
{
    qreal top = 0;
    if (maxValue.isValid() && !maxValue.isNull() && maxValue.canConvert<qreal>())
        top = maxValue.toReal();
    else if (!values.isEmpty())
        top = *std::max_element(values.cbegin(), values.cend());
    // NaN fails the comparison, so it is tested by itself. A history of zeros gets 0.0001 and
    // draws flat along the bottom instead of dividing by zero.
    return top <= 0.0001 || std::isnan(top) ? 0.0001 : top;
}

void Sparkline::paint(QPainter *painter)
{
    const qreal top = topo(m_values, m_maxValue);
    const QSizeF area = size();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor topColour = m_tint;
    topColour.setAlphaF(0.28f * m_tint.alphaF());
    QColor bottomColour = m_tint;
    bottomColour.setAlphaF(0);
    QLinearGradient gradient(0, 0, 0, area.height());
    gradient.setColorAt(0, topColour);
    gradient.setColorAt(1, bottomColour);
    painter->fillPath(LinhaHistorico::path(m_values, top, true, area), gradient);

    QPen pen(m_tint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    // Stroking the closed path would also outline the sides and the bottom edge.
    painter->strokePath(LinhaHistorico::path(m_values, top, false, area), pen);
}
