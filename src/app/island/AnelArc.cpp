/*
 * Draws a progress ring from two properties: each setter stores a changed value, signals it and
 * asks for a repaint, and paint() reads both. The static functions only turn progress into a
 * length; the caller has to assign the result.
 */
#include "AnelArc.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kLineWidth = 3;
}

AnelArc::AnelArc(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

qreal AnelArc::lengthTo(std::optional<double> progresso)
{
    const qreal l = progresso.value_or(0.28);
    return std::clamp<qreal>(l, 0.04, 1.0);
}

qreal AnelArc::lengthFor(const QVariant &progresso)
{
    bool ok = false;
    const double p = progresso.toDouble(&ok);
    // A null or non-numeric value gives 0.28, a real 0 gives 0.04.
    return lengthTo(progresso.isValid() && !progresso.isNull() && ok ? std::optional(p) : std::nullopt);
}

void AnelArc::setLength(qreal length)
{
    if (qFuzzyCompare(length, m_length))
        return;
    m_length = length;
    emit lengthChanged();
    update();
}

void AnelArc::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void AnelArc::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // Inset by half the line, which straddles its path: a 40 by 30 item gets a 27-wide circle at
    // (6.5, 1.5).
    const QRectF circle((width() - side) / 2 + kLineWidth / 2, (height() - side) / 2 + kLineWidth / 2,
                        side - kLineWidth, side - kLineWidth);

    QPen track(QColor(255, 255, 255, qRound(0.16 * 255)), kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter->setPen(track);
    painter->drawEllipse(circle);

    // setLength() does not bound its value, so it is done here.
    const qreal l = std::clamp<qreal>(m_length, 0, 1);
    QPen arc(m_color, kLineWidth, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arc);
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree.
    painter->drawArc(circle, 90 * 16, -qRound(l * 360 * 16));
}
