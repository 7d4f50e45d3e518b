#pragma once

#include "Clock.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <atomic>
#include <optional>
#include <vector>

// The burst of 26 dots behind the result badge. Any change of `ativo` after
// creation starts one burst, whose time starts when the first frame that
// draws it is on the screen: under load a page's first frame can take
// longer than the whole burst. From there the dots fly out for 1.02 s and
// the item goes idle 1.2 s later. Idle, it draws nothing and requests no
// frames. Time comes from the clock seam, so tests step a ManualClock.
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
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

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
    void waitForFrame(QQuickWindow *window);
    void frameShown();
    void finish();

    bool m_ativo = false;
    bool m_completo = false;
    bool m_bursting = false;
    // Unset until the burst's first frame is on the screen.
    std::optional<qint64> m_inicio;
    // Set on the render thread when a frame takes in the started burst.
    std::atomic<bool> m_drawn = false;
    QMetaObject::Connection m_frames;
    QColor m_cor = QColor(0xFF5000);
    DelayedStep m_endTimer;
    Driver m_driver;
};
