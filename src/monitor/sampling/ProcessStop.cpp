/*
 * Hands processes to ProcessStopper by the identity recorded when they were listed: one alone,
 * several through a chain of callbacks in which the next stop begins once the last has reported,
 * or an application through its topmost members.
 */
#include "ProcessScanner.h"

#include <QSet>

#include <csignal>

namespace ProcessScanner {

void stop(const ProcInfo &p, QObject *context, std::function<void(ProcessStopper::Result)> done)
{
    ProcessStopper::stop(identity(p), context, std::move(done));
}

namespace {

void stopFrom(QList<ProcInfo> procs, QList<ProcessStopper::Result> results, QObject *context,
              std::function<void(QList<ProcessStopper::Result>)> done)
{
    // The end of the chain; an empty list gets here at once, so `done` still runs.
    if (procs.isEmpty()) {
        done(results);
        return;
    }
    const ProcInfo first = procs.takeFirst();
    stop(first, context, [procs, results, context, done](ProcessStopper::Result r) mutable {
        results.append(r);
        stopFrom(std::move(procs), std::move(results), context, std::move(done));
    });
}

} // namespace

void stopInTurn(QList<ProcInfo> procs, QObject *context, std::function<void(QList<ProcessStopper::Result>)> done)
{
    stopFrom(std::move(procs), {}, context, std::move(done));
}

QList<ProcessStopper::Result> signalApplication(const AppGroup &g, bool forcar)
{
    QSet<qint32> members;
    for (const ProcInfo &p : g.processes)
        members.insert(p.pid);
    QList<ProcessStopper::Result> results;
    for (const ProcInfo &p : g.processes) {
        // With members 100 (parent 1) and 101 (parent 100), 100 alone is signalled, so there can
        // be fewer outcomes than members.
        if (!members.contains(p.ppid))
            results.append(ProcessStopper::signal(identity(p), forcar ? SIGKILL : SIGTERM));
    }
    return results;
}

} // namespace ProcessScanner
