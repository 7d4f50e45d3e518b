#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>

// The time source of every delayed step. The application runs on the real
// clock; tests install a ManualClock and advance it instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale.
    virtual qint64 nowMs() const = 0;
    // Runs `fn` on the calling (main) thread after `ms`, unless `context` is gone.
    virtual void after(qint64 ms, QObject *context, std::function<void()> fn) = 0;

    static Clock &current();
    // Installs a clock (not owned); nullptr restores the real one.
    static void install(Clock *clock);
};

// A clock that moves only when told to.
class ManualClock final : public Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    void after(qint64 ms, QObject *context, std::function<void()> fn) override;
    // Moves time forward, running every step that falls due, in order.
    void advance(qint64 ms);
    int pendingCount() const { return int(m_queue.size()); }

private:
    struct Entry {
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
    };
    qint64 m_now = 0;
    quint64 m_seq = 0;
    std::multimap<std::pair<qint64, quint64>, Entry> m_queue;
};

// A cancellable single-shot step on the main thread: starting it again
// cancels the pending one, and a step that wakes up cancelled does nothing.
class DelayedStep
{
public:
    explicit DelayedStep(QObject *owner) : m_owner(owner) {}
    void start(qint64 ms, std::function<void()> fn);
    void cancel() { ++m_generation; m_pending = false; }
    bool pending() const { return m_pending; }

private:
    QObject *m_owner;
    quint64 m_generation = 0;
    bool m_pending = false;
};
