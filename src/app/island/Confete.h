#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The completion card's burst: 26 particles fly out from near the check
// mark, fall, shrink and fade out within 1.3 s of `decorrido`.
class Confete : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(Confete)
    // Seconds since the burst began.
    Q_PROPERTY(qreal decorrido READ decorrido WRITE setDecorrido NOTIFY decorridoChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY corChanged)
    // Still flying: nothing is drawn from the end of the burst on.
    Q_PROPERTY(bool ativo READ ativo NOTIFY decorridoChanged)

public:
    static constexpr qreal duracao = 1.3;
    static constexpr int quantidade = 26;

    struct Particula
    {
        QPointF centro;
        qreal raio;
        bool branca;
    };
    // Where the particles are `e` seconds in, in a w × h canvas; the opacity
    // of the whole burst is `1 - e / duracao`. Nothing from `duracao` on.
    [[nodiscard]] static QList<Particula> particulas(qreal e, QSizeF tamanho);

    explicit Confete(QQuickItem *parent = nullptr);

    qreal decorrido() const { return m_decorrido; }
    void setDecorrido(qreal decorrido);
    bool ativo() const { return m_decorrido < duracao; }
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

    void paint(QPainter *painter) override;

signals:
    void decorridoChanged();
    void corChanged();

private:
    qreal m_decorrido = 0;
    QColor m_cor{0xFF, 0x6A, 0x2B};
};
