#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The completion card's burst: 26 particles fly out from near the check
// mark, fall, shrink and fade out within 1.3 s of `elapsed`.
class Confete : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(Confete)
    // Seconds since the burst began.
    Q_PROPERTY(qreal elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Still flying: nothing is drawn from the end of the burst on.
    Q_PROPERTY(bool ativo READ ativo NOTIFY elapsedChanged)

public:
    static constexpr qreal duracao = 1.3;
    static constexpr int quantidade = 26;

    struct Particle
    {
        QPointF centro;
        qreal raio;
        bool branca;
    };
    // Where the particles are `e` seconds in, in a w × h canvas; the opacity
    // of the whole burst is `1 - e / duracao`. Nothing from `duracao` on.
    [[nodiscard]] static QList<Particle> particles(qreal e, QSizeF size);

    explicit Confete(QQuickItem *parent = nullptr);

    qreal elapsed() const { return m_elapsed; }
    void setElapsed(qreal elapsed);
    bool ativo() const { return m_elapsed < duracao; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void elapsedChanged();
    void colorChanged();

private:
    qreal m_elapsed = 0;
    QColor m_color{0xFF, 0x6A, 0x2B};
};
