/*
 * Moves a value to its target by evaluating a spring at the time elapsed since the last retarget.
 * setTarget() records the starting displacement and velocity and starts the driver, whose ticks go
 * through elapsed() to evaluate(), which stops it once the motion is at rest. snap() skips the
 * motion altogether.
 */
#include "SpringFollower.h"

#include "Clock.h"

#include <cmath>

SpringFollower::SpringFollower(QObject *parent) : QObject(parent), m_driver(this)
{
    connect(&m_driver, &QAbstractAnimation::stateChanged, this, &SpringFollower::movingChanged);
}

::Spring SpringFollower::spring() const
{
    ::Spring s = Motion::parameters(m_curve);
    // Read afresh at each evaluation, so a change made mid-flight applies from the next tick.
    if (m_response > 0)
        s.response = m_response;
    if (m_damping > 0)
        s.damping = m_damping;
    return s;
}

void SpringFollower::setTarget(qreal target)
{
    if (!m_initialized) {
        // The first target is where the value starts: nothing to animate from.
        m_initialized = true;
        m_target = target;
        setValue(target);
        emit targetChanged();
        return;
    }
    if (qFuzzyCompare(target, m_target))
        return;
    m_target = target;
    emit targetChanged();
    if (!m_animated) {
        snap(target);
        return;
    }
    // The start state and both clocks are set before the driver starts, because its ticks read
    // them.
    m_d0 = m_value - m_target;
    m_v0 = m_velocity;
    m_driver.stop();
    m_since.start();
    m_sinceMs = Clock::current().nowMs();
    // A retarget while held moves the held moment along with the start, so elapsed time stays at 0
    // until release and not below it.
    m_heldAtMs = m_sinceMs;
    m_driver.start();
}

double SpringFollower::elapsed(int ms) const
{
    if (m_applicationClock)
        return double((m_held ? m_heldAtMs : Clock::current().nowMs()) - m_sinceMs) / 1000;
    // The environment is read once per process, so setting the variable after the first call has
    // no effect.
    static const bool fixedSteps = qEnvironmentVariableIsSet("QSG_FIXED_ANIMATION_STEP");
    return fixedSteps ? ms / 1000.0 : m_since.nsecsElapsed() / 1e9;
}

void SpringFollower::snap(qreal value)
{
    m_driver.stop();
    m_velocity = 0;
    m_initialized = true;
    if (value != m_target) {
        m_target = value;
        emit targetChanged();
    }
    setValue(value);
}

void SpringFollower::evaluate(double seconds)
{
    const ::Spring s = spring();
    const double d = s.displacement(m_d0, m_v0, seconds);
    m_velocity = s.velocity(m_d0, m_v0, seconds);
    // Long travels get a wider tolerance: from a displacement of 500 the motion ends within 0.5 of
    // the target at a speed under 5, while travels of 1 or less use 0.001 and 0.01.
    const double scale = std::max(1.0, std::abs(m_d0));
    if (std::abs(d) < 1e-3 * scale && std::abs(m_velocity) < 1e-2 * scale) {
        m_driver.stop();
        m_velocity = 0;
        setValue(m_target);
        return;
    }
    setValue(m_target + d);
}

void SpringFollower::setValue(qreal v)
{
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged();
}

void SpringFollower::setCurve(Motion::Curve p)
{
    if (p == m_curve)
        return;
    m_curve = p;
    emit curveChanged();
}

void SpringFollower::setResponse(qreal r)
{
    if (r == m_response)
        return;
    m_response = r;
    emit curveChanged();
}

void SpringFollower::setDamping(qreal d)
{
    if (d == m_damping)
        return;
    m_damping = d;
    emit curveChanged();
}

void SpringFollower::setAnimated(bool a)
{
    if (a == m_animated)
        return;
    m_animated = a;
    emit animatedChanged();
}

void SpringFollower::setApplicationClock(bool on)
{
    if (on == m_applicationClock)
        return;
    m_applicationClock = on;
    emit clockChanged();
}

void SpringFollower::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    const qint64 now = Clock::current().nowMs();
    // Release shifts the start by the time spent held. Started at 100, held at 150 and released at
    // 400, the start becomes 350, so the motion resumes at 50 ms.
    if (held)
        m_heldAtMs = now;
    else
        m_sinceMs += now - m_heldAtMs;
    emit clockChanged();
}
