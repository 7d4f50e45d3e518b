/*
 * Paints a circular track with an arc over it, sized by a stored fraction. A change of fraction or
 * colour is signalled and schedules a repaint, while an equal value stops in the setter. Progress
 * becomes a fraction in static functions that leave the item untouched.
 */
#include "ArcoDoAnel.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr qreal kLinha = 3;
}

ArcoDoAnel::ArcoDoAnel(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

qreal ArcoDoAnel::comprimentoPara(std::optional<double> progresso)
{
    const qreal l = progresso.value_or(0.28);
    return std::clamp<qreal>(l, 0.04, 1.0);
}

qreal ArcoDoAnel::comprimentoDe(const QVariant &progresso)
{
    bool ok = false;
    const double p = progresso.toDouble(&ok);
    // The conversion's own flag matters: text that is no number would otherwise pass as 0 and give
    // 0.04 instead of 0.28.
    return comprimentoPara(progresso.isValid() && !progresso.isNull() && ok ? std::optional(p) : std::nullopt);
}

void ArcoDoAnel::setComprimento(qreal comprimento)
{
    if (qFuzzyCompare(comprimento, m_comprimento))
        return;
    m_comprimento = comprimento;
    emit comprimentoChanged();
    update();
}

void ArcoDoAnel::setCor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    emit corChanged();
    update();
}

void ArcoDoAnel::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal lado = std::min(width(), height());
    const QRectF circulo((width() - lado) / 2 + kLinha / 2, (height() - lado) / 2 + kLinha / 2, lado - kLinha,
                         lado - kLinha);

    QPen trilho(QColor(255, 255, 255, qRound(0.16 * 255)), kLinha, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter->setPen(trilho);
    painter->drawEllipse(circulo);

    // Bounded again because the setter accepts any value; 0.25 then spans -1440 sixteenths, a
    // quarter turn clockwise.
    const qreal l = std::clamp<qreal>(m_comprimento, 0, 1);
    QPen arco(m_cor, kLinha, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arco);
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree.
    painter->drawArc(circulo, 90 * 16, -qRound(l * 360 * 16));
}
