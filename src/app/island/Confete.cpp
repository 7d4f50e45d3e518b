#include "Confete.h"

#include <QPainter>
#include <cmath>

Confete::Confete(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QList<Confete::Particula> Confete::particulas(qreal e, QSizeF tamanho)
{
    QList<Particula> lista;
    if (e < 0 || e >= duracao)
        return lista;
    const qreal k = 1 - e / duracao;
    lista.reserve(quantidade);
    for (int i = 0; i < quantidade; ++i) {
        const qreal a = 2.4 * i;
        const qreal s = (37 * i) % 110 + 70;
        const qreal x = 0.13 * tamanho.width() + e * s * std::cos(a);
        const qreal y = 0.42 * tamanho.height() + e * s * std::sin(a) + 90 * e * e;
        lista.append({QPointF(x, y), 2.6 * k, i % 3 == 0});
    }
    return lista;
}

void Confete::setDecorrido(qreal decorrido)
{
    if (qFuzzyCompare(decorrido, m_decorrido))
        return;
    m_decorrido = decorrido;
    emit decorridoChanged();
    update();
}

void Confete::setCor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    emit corChanged();
    update();
}

void Confete::paint(QPainter *painter)
{
    const QList<Particula> lista = particulas(m_decorrido, size());
    if (lista.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setOpacity(1 - m_decorrido / duracao);
    for (const Particula &p : lista) {
        painter->setBrush(p.branca ? QColor(Qt::white) : m_cor);
        painter->drawEllipse(p.centro, p.raio, p.raio);
    }
}
