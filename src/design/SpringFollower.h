#pragma once

#include "Motion.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A value that follows `target` with one of the shared springs. Retargeting
// mid-flight keeps the current velocity, so a gliding chip changes course
// smoothly. The window's animation driver ticks it, and it stops when at rest.
// It moves with the clock: Qt's driver counts one vsync a tick while its
// ticks come on time, as its timer's do with two windows on screen, so the
// time a slow frame holds the GUI thread up would be lost and the motion
// stretched. Where animations step a fixed amount a frame by request
// (QSG_FIXED_ANIMATION_STEP), it follows the driver, unless it runs on the
// application's clock.
class SpringFollower : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(SpringFollower)

    Q_PROPERTY(qreal target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(qreal value READ value NOTIFY valueChanged)
    Q_PROPERTY(Motion::Curve curve READ curve WRITE setCurve NOTIFY curveChanged)
    // Explicit response/damping; 0 keeps the profile's.
    Q_PROPERTY(qreal response READ response WRITE setResponse NOTIFY curveChanged)
    Q_PROPERTY(qreal damping READ damping WRITE setDamping NOTIFY curveChanged)
    // When false, a new target is taken at once (changes made without animation).
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    // Time from the application's clock, which tests can drive, like every
    // delayed step of the application.
    Q_PROPERTY(bool applicationClock READ applicationClock WRITE setApplicationClock NOTIFY clockChanged)
    // On the application's clock: while held the motion's time stands still,
    // so a motion started meanwhile begins once let go (when a frame showing
    // its start is on screen).
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY clockChanged)

public:
    explicit SpringFollower(QObject *parent = nullptr);

    qreal target() const { return m_target; }
    void setTarget(qreal target);
    qreal value() const { return m_value; }
    Motion::Curve curve() const { return m_curve; }
    void setCurve(Motion::Curve p);
    qreal response() const { return m_response; }
    void setResponse(qreal r);
    qreal damping() const { return m_damping; }
    void setDamping(qreal d);
    bool animated() const { return m_animated; }
    void setAnimated(bool a);
    bool moving() const { return m_driver.state() == QAbstractAnimation::Running; }
    bool applicationClock() const { return m_applicationClock; }
    void setApplicationClock(bool on);
    bool held() const { return m_held; }
    void setHeld(bool held);

    // Jumps to `value` and rests there.
    Q_INVOKABLE void snap(qreal value);
    // Advances the motion to `seconds` after the last retarget (the driver's tick).
    void evaluate(double seconds);

signals:
    void targetChanged();
    void valueChanged();
    void curveChanged();
    void animatedChanged();
    void movingChanged();
    void clockChanged();

private:
    class Driver : public QAbstractAnimation
    {
    public:
        explicit Driver(SpringFollower *owner) : m_owner(owner) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int ms) override { m_owner->evaluate(m_owner->elapsed(ms)); }

    private:
        SpringFollower *m_owner;
    };

    ::Spring spring() const;
    void setValue(qreal v);
    // Seconds since the last retarget, given the driver's `ms`.
    double elapsed(int ms) const;

    qreal m_target = 0;
    qreal m_value = 0;
    qreal m_velocity = 0;
    qreal m_d0 = 0;
    qreal m_v0 = 0;
    Motion::Curve m_curve = Motion::Spring;
    qreal m_response = 0;
    qreal m_damping = 0;
    bool m_animated = true;
    bool m_initialized = false;
    QElapsedTimer m_since;
    bool m_applicationClock = false;
    bool m_held = false;
    // On the application's clock: the last retarget, and where time stands
    // while held.
    qint64 m_sinceMs = 0;
    qint64 m_heldAtMs = 0;
    Driver m_driver;
};
