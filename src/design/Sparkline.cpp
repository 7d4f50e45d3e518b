#include "Sparkline.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

QPainterPath LinhaHistorico::path(const QList<qreal> &values, qreal top, bool fechada, QSizeF tamanho)
{
    QPainterPath p;
    const qsizetype n = values.size();
    if (n < 2)
        return p;
    const qreal w = tamanho.width();
    const qreal h = tamanho.height();
    const qreal step = w / 47;
    auto ponto = [&](qsizetype i) {
        const qreal v = std::clamp(values[i], qreal(0), top);
        return QPointF(step * qreal(48 - n) + step * qreal(i), h - 1 - (h - 2) * v / top);
    };
    const QPointF primeiro = ponto(0);
    p.moveTo(primeiro);
    QPointF anterior = primeiro;
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF atual = ponto(i);
        const qreal meio = (anterior.x() + atual.x()) / 2;
        p.cubicTo({meio, anterior.y()}, {meio, atual.y()}, atual);
        anterior = atual;
    }
    if (fechada) {
        p.lineTo(anterior.x(), h);
        p.lineTo(primeiro.x(), h);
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
    return top <= 0.0001 || std::isnan(top) ? 0.0001 : top;
}

void Sparkline::paint(QPainter *painter)
{
    const qreal top = topo(m_values, m_maxValue);
    const QSizeF tamanho = size();
    painter->setRenderHint(QPainter::Antialiasing);

    QColor cima = m_tint;
    cima.setAlphaF(0.28f * m_tint.alphaF());
    QColor baixo = m_tint;
    baixo.setAlphaF(0);
    QLinearGradient gradiente(0, 0, 0, tamanho.height());
    gradiente.setColorAt(0, cima);
    gradiente.setColorAt(1, baixo);
    painter->fillPath(LinhaHistorico::path(m_values, top, true, tamanho), gradiente);

    QPen caneta(m_tint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    caneta.setMiterLimit(10);
    painter->strokePath(LinhaHistorico::path(m_values, top, false, tamanho), caneta);
}
