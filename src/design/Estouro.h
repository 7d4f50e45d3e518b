#pragma once

#include "Clock.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <vector>

// The burst of 26 dots behind the result badge. Any change of `ativo` after
// creation starts one burst: the dots fly out for 1.02 s and the item goes
// idle 1.2 s after the start. Idle, it draws nothing and requests no frames.
// Time comes from the clock seam, so tests step a ManualClock.
class Estouro : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(Estouro)

    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY corChanged)
    Q_PROPERTY(bool bursting READ bursting NOTIFY burstingChanged)

public:
    struct Particle {
        double angulo;     // radians, 0 to the right, clockwise on screen
        double distancia;  // points flown
        double raio;       // starting radius
        double atraso;     // seconds after the start
    };
    struct Dot {
        QPointF centro;
        double raio;
        double opacidade;
    };

    static constexpr qint64 duracaoMs = 1200;

    explicit Estouro(QQuickItem *parent = nullptr);

    // The shared particle table, built once.
    static const std::array<Particle, 26> &pontos();
    // What a frame `t` seconds into a burst draws in an area of `tamanho`.
    [[nodiscard]] static std::vector<Dot> quadro(double t, QSizeF tamanho);

    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);
    bool bursting() const { return m_bursting; }

    void paint(QPainter *painter) override;

signals:
    void ativoChanged();
    void corChanged();
    void burstingChanged();

protected:
    void componentComplete() override;

private:
    class Driver : public QAbstractAnimation
    {
    public:
        explicit Driver(QQuickItem *owner) : m_owner(owner) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { m_owner->update(); }

    private:
        QQuickItem *m_owner;
    };

    void start();
    void finish();

    bool m_ativo = false;
    bool m_completo = false;
    bool m_bursting = false;
    qint64 m_inicio = 0;
    QColor m_cor = QColor(0xFF5000);
    DelayedStep m_endTimer;
    Driver m_driver;
};
