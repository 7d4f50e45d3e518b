/*
 * Pointer events only set up motions here: two tweens for the light's strength and the click
 * ripple, and one spring per axis for the position. update() evaluates them all at the clock's
 * present, and the driver calls it on each tick while something moves. Events that start a motion
 * end in run(), which wakes the driver, and update() stops it once all is at rest.
 */
#include "SegueMouse.h"

#include "Clock.h"

#include <cmath>

namespace {

const ::Spring kFollow{0.55, 0.86};

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment({x1, y1}, {x2, y2}, {1, 1});
    return c;
}

} // namespace

qreal SegueMouse::Tween::at(qint64 now)
{
    if (!running)
        return to;
    // A zero duration counts as finished, which also avoids dividing by zero.
    const qreal t = duration > 0 ? qreal(now - start) / qreal(duration) : 1.0;
    if (t >= 1.0) {
        running = false;
        return to;
    }
    // A clock reading before the start is held at progress 0.
    return from + (to - from) * curve.valueForProgress(qMax<qreal>(t, 0));
}

void SegueMouse::Tween::begin(qreal current, qreal target, qint64 now, qint64 ms, const QEasingCurve &c)
{
    from = current;
    to = target;
    start = now;
    duration = ms;
    curve = c;
    running = true;
}

SegueMouse::SegueMouse(QObject *parent) : QObject(parent), m_driver(this) {}

void SegueMouse::setAtivo(bool ativo)
{
    if (ativo == m_ativo)
        return;
    m_ativo = ativo;
    emit ativoChanged();
}

bool SegueMouse::animating() const
{
    return m_forcaTween.running || m_toqueTween.running || m_springRunning;
}

void SegueMouse::enter(QPointF p)
{
    if (!m_ativo)
        return;
    if (m_dentro) {
        move(p);
        return;
    }
    const qint64 now = Clock::current().nowMs();
    m_dentro = true;
    m_ponto = p;
    // Both axes start at rest on the pointer, so the light appears there instead of gliding in
    // from its last place.
    m_x = {p.x(), 0, 0, p.x(), 0};
    m_y = {p.y(), 0, 0, p.y(), 0};
    m_springRunning = false;
    // Starts from the present strength, so coming back during a fade-out brightens from there
    // without a drop to 0.
    m_forcaTween.begin(m_forca, 1.0, now, 500, bezier(0, 0, 0.58, 1));
    emit dentroChanged();
    emit changed();
    run();
}

void SegueMouse::move(QPointF p)
{
    if (!m_ativo)
        return;
    if (!m_dentro) {
        enter(p);
        return;
    }
    // Brings position and velocity up to now, because retarget() takes them as the start of the
    // new motion.
    update();
    retarget(p, Clock::current().nowMs());
    run();
}

void SegueMouse::retarget(QPointF p, qint64 now)
{
    // Displacement is measured from the target. With the light at 10 and the pointer at 30, d0 is
    // -20, so at time 0 the value is 30 - 20 = 10 and nothing jumps; the velocity carries over
    // too.
    m_x = {p.x(), m_x.value - p.x(), m_x.velocity, m_x.value, m_x.velocity};
    m_y = {p.y(), m_y.value - p.y(), m_y.velocity, m_y.value, m_y.velocity};
    m_springStart = now;
    m_springRunning = true;
}

void SegueMouse::leave()
{
    if (!m_ativo || !m_dentro)
        return;
    update();
    // The light fades out where the pointer left; dentro drops at once, so a
    // quick return jumps the light to the new place.
    m_forcaTween.begin(m_forca, 0.0, Clock::current().nowMs(), 700, bezier(0.42, 0, 0.58, 1));
    m_dentro = false;
    emit dentroChanged();
    emit changed();
    run();
}

void SegueMouse::click(QPointF p)
{
    if (!m_ativo)
        return;
    m_clique = p;
    m_toque = 0;
    m_toqueTween.begin(0.0, 1.0, Clock::current().nowMs(), 1400, bezier(0.2, 0.7, 0.3, 1));
    emit changed();
    run();
}

void SegueMouse::update()
{
    const qint64 now = Clock::current().nowMs();
    m_forca = m_forcaTween.at(now);
    m_toque = m_toqueTween.at(now);
    if (m_springRunning) {
        const double t = (now - m_springStart) / 1000.0;
        for (Axis *a : {&m_x, &m_y}) {
            const double d = kFollow.displacement(a->d0, a->v0, t);
            a->velocity = kFollow.velocity(a->d0, a->v0, t);
            a->value = a->target + d;
        }
        // The spring only approaches its target, so near enough on both axes counts as arrived;
        // otherwise the driver would keep ticking for invisible movement.
        if (std::abs(m_x.value - m_x.target) < 0.01 && std::abs(m_y.value - m_y.target) < 0.01
            && std::abs(m_x.velocity) < 0.1 && std::abs(m_y.velocity) < 0.1) {
            m_x.value = m_x.target;
            m_y.value = m_y.target;
            m_x.velocity = m_y.velocity = 0;
            m_springRunning = false;
        }
        m_ponto = {m_x.value, m_y.value};
    }
    emit changed();
    if (!animating())
        m_driver.stop();
}

void SegueMouse::run()
{
    if (animating() && m_driver.state() != QAbstractAnimation::Running)
        m_driver.start();
}
