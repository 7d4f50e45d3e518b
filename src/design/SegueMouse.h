#pragma once

#include "Spring.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The pointer light a dotted backdrop hands to its shader: where the pointer
// is (following it with a spring), how strong the light is, and the ripple
// of the last click. Values are functions of the clock, so tests step a
// ManualClock and call update() instead of waiting for frames.
class SegueMouse : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SegueMouse)

    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY ativoChanged)
    Q_PROPERTY(QPointF ponto READ ponto NOTIFY changed)
    Q_PROPERTY(qreal forca READ forca NOTIFY changed)
    // Its own signal: what reads it (a backdrop's clock) is not woken on
    // every frame of the light.
    Q_PROPERTY(bool dentro READ dentro NOTIFY dentroChanged)
    Q_PROPERTY(QPointF clique READ clique NOTIFY changed)
    Q_PROPERTY(qreal toque READ toque NOTIFY changed)

public:
    static constexpr QPointF rest{-999, -999};

    explicit SegueMouse(QObject *parent = nullptr);

    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);
    QPointF ponto() const { return m_ponto; }
    qreal forca() const { return m_forca; }
    bool dentro() const { return m_dentro; }
    QPointF clique() const { return m_clique; }
    qreal toque() const { return m_toque; }

    Q_INVOKABLE void enter(QPointF p);
    Q_INVOKABLE void move(QPointF p);
    Q_INVOKABLE void leave();
    Q_INVOKABLE void click(QPointF p);
    // Re-evaluates every value at the clock's present.
    Q_INVOKABLE void update();
    bool animating() const;

signals:
    void ativoChanged();
    void changed();
    void dentroChanged();

private:
    struct Tween {
        qreal from = 0, to = 0;
        qint64 start = 0, duration = 0;
        QEasingCurve curve;
        bool running = false;
        qreal at(qint64 now);
        void begin(qreal current, qreal target, qint64 now, qint64 ms, const QEasingCurve &c);
    };
    struct Axis {
        qreal target = 0, d0 = 0, v0 = 0, value = 0, velocity = 0;
    };

    class Driver : public QAbstractAnimation
    {
    public:
        explicit Driver(SegueMouse *owner) : m_owner(owner) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { m_owner->update(); }

    private:
        SegueMouse *m_owner;
    };

    void retarget(QPointF p, qint64 now);
    void run();

    bool m_ativo = true;
    QPointF m_ponto = rest;
    qreal m_forca = 0;
    bool m_dentro = false;
    QPointF m_clique = rest;
    qreal m_toque = 0;

    Tween m_forcaTween;
    Tween m_toqueTween;
    Axis m_x, m_y;
    qint64 m_springStart = 0;
    bool m_springRunning = false;
    Driver m_driver;
};
