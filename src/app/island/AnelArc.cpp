#include "AnelArc.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kLinha = 3;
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
    const qreal lado = std::min(width(), height());
    const QRectF circulo((width() - lado) / 2 + kLinha / 2, (height() - lado) / 2 + kLinha / 2, lado - kLinha,
                         lado - kLinha);

    QPen trilho(QColor(255, 255, 255, qRound(0.16 * 255)), kLinha, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter->setPen(trilho);
    painter->drawEllipse(circulo);

    const qreal l = std::clamp<qreal>(m_length, 0, 1);
    QPen arco(m_color, kLinha, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arco);
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree.
    painter->drawArc(circulo, 90 * 16, -qRound(l * 360 * 16));
}
