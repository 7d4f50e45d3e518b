/*
 * Supplies the time and the delayed calls behind Clock::current(), either from Qt's timers or from
 * a queue that moves only in advance(). DelayedStep schedules on whichever clock is current when
 * it starts.
 */
#include "Clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace {

class RealClock final : public Clock
{
public:
    RealClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    void after(qint64 ms, QObject *context, std::function<void()> fn) override
    {
        // Precise: a coarse timer, Qt's choice from 2 s on, may fire 5 % early.
        QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, context, std::move(fn));
    }

private:
    QElapsedTimer m_timer;
};

Clock *&installed()
{
    static Clock *c = nullptr;
    return c;
}

} // namespace

Clock &Clock::current()
{
    static RealClock real;
    return installed() ? *installed() : real;
}

void Clock::install(Clock *clock) { installed() = clock; }

void ManualClock::after(qint64 ms, QObject *context, std::function<void()> fn)
{
    // The sequence number keeps steps due at the same moment in the order they were added; a
    // negative delay counts as 0.
    m_queue.emplace(std::make_pair(m_now + qMax<qint64>(ms, 0), m_seq++),
                    Entry{context, context != nullptr, std::move(fn)});
}

void ManualClock::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    // The queue is read afresh each round: in advance(100), a step at 30 that schedules another 50
    // later sees it run at 80.
    while (!m_queue.empty() && m_queue.begin()->first.first <= end) {
        auto node = m_queue.extract(m_queue.begin());
        m_now = node.key().first;
        Entry &e = node.mapped();
        if (!e.hadContext || e.context)
            e.fn();
    }
    m_now = end;
}

void DelayedStep::start(qint64 ms, std::function<void()> fn)
{
    const quint64 generation = ++m_generation;
    m_pending = true;
    Clock::current().after(ms, m_owner, [this, generation, fn = std::move(fn)] {
        if (generation != m_generation)
            return;
        // Cleared before the call, so `fn` may start the step again.
        m_pending = false;
        fn();
    });
}
