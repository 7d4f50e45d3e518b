/*
 * Runs a burst in steps: start() arms it and waits for a swapped frame, frameShown() fixes the
 * time origin and starts the end timer and the driver, and finish() returns to idle. While it runs
 * the driver requests repaints, and paint() draws what quadro() computes from the elapsed time
 * alone, so no dot state is carried from one frame to the next.
 */
#include "Estouro.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>
#include <numbers>

Estouro::Estouro(QQuickItem *parent) : QQuickPaintedItem(parent), m_endTimer(this), m_driver(this)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

const std::array<Estouro::Particle, 26> &Estouro::pontos()
{
    static const std::array<Particle, 26> table = [] {
        std::array<Particle, 26> t{};
        // The remainders keep the distances between 55 and 94 points and all different (dots 0, 1
        // and 2 fly 55, 92 and 89) and the delays at 0.12 s or less.
        for (int i = 0; i < 26; ++i)
            t[size_t(i)] = {i / 26.0 * 2 * std::numbers::pi, 55.0 + (37 * i) % 40, 2.2 + 0.6 * (i % 4), 0.03 * (i % 5)};
        return t;
    }();
    return table;
}

std::vector<Estouro::Dot> Estouro::quadro(double t, QSizeF tamanho)
{
    std::vector<Dot> out;
    for (const Particle &p : pontos()) {
        // A dot lives 0.9 s from its own delay: at t = 0.51 one delayed by 0.06 s has progress
        // 0.5, which the cubic ease-out turns into e = 0.875. Before and after that span it is
        // left out.
        const double progress = (t - p.atraso) / 0.9;
        if (!(progress > 0 && progress < 1))
            continue;
        const double e = 1 - std::pow(1 - progress, 3);
        const double x = tamanho.width() / 2 + p.distancia * std::cos(p.angulo) * e;
        // The spread is flattened to three quarters vertically, and the whole burst rises 18
        // points as it opens.
        const double y = tamanho.height() / 2 + 0.75 * p.distancia * std::sin(p.angulo) * e - 18 * e;
        out.push_back({{x, y}, p.raio * (1 - 0.6 * progress), 1 - progress});
    }
    return out;
}

void Estouro::setAtivo(bool ativo)
{
    if (ativo == m_ativo)
        return;
    m_ativo = ativo;
    emit ativoChanged();
    // The first value, given while the item is created, starts nothing.
    if (m_completo)
        start();
}

void Estouro::setCor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    emit corChanged();
    update();
}

void Estouro::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_completo = true;
}

void Estouro::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // A burst still waiting for its first frame must listen to the window the item is now in, or
    // its clock would not start.
    if (change == ItemSceneChange && m_bursting && !m_inicio)
        waitForFrame(value.window);
}

QSGNode *Estouro::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // The GUI thread is blocked while a frame takes in the items.
    m_drawn = true;
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void Estouro::start()
{
    // A newer burst replaces the pending end of the older one, so its own
    // 1.2 s are never cut short.
    m_endTimer.cancel();
    m_driver.stop();
    m_inicio.reset();
    m_drawn = false;
    if (!m_bursting) {
        m_bursting = true;
        emit burstingChanged();
    }
    waitForFrame(window());
    // At time 0 quadro() yields no dots, but this repaint makes updatePaintNode() run, and without
    // that frameShown() ignores the swap.
    update();
}

void Estouro::waitForFrame(QQuickWindow *window)
{
    disconnect(m_frames);
    // The signal can come from the render thread; the queued connection runs frameShown() on the
    // item's own thread.
    if (window)
        m_frames = connect(window, &QQuickWindow::frameSwapped, this, &Estouro::frameShown, Qt::QueuedConnection);
}

void Estouro::frameShown()
{
    // A frame that was under way before the burst started does not count.
    if (!m_bursting || m_inicio || !m_drawn)
        return;
    disconnect(m_frames);
    m_inicio = Clock::current().nowMs();
    m_endTimer.start(duracaoMs, [this] { finish(); });
    m_driver.start();
    update();
}

void Estouro::finish()
{
    m_driver.stop();
    m_bursting = false;
    emit burstingChanged();
    update();
}

void Estouro::paint(QPainter *painter)
{
    if (!m_bursting)
        return;
    const double t = m_inicio ? double(Clock::current().nowMs() - *m_inicio) / 1000.0 : 0.0;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Dot &p : quadro(t, size())) {
        QColor c = m_cor;
        // Scales the colour's own alpha, so a translucent `cor` fades from its own level.
        c.setAlphaF(float(c.alphaF() * p.opacidade));
        painter->setBrush(c);
        painter->drawEllipse(p.centro, p.raio, p.raio);
    }
}
