#pragma once

#include "Locations.h"
#include "ProcessTable.h"

#include <QList>
#include <QObject>

#include <functional>

// Ending a listed process and nothing else. The process is held by a pidfd
// taken before its identity is checked against the listing (pid, start time,
// owner, program), so every signal reaches the process that was checked,
// even when its pid is reused meanwhile.
namespace ProcessStopper {

enum class Result {
    sent,    // signal(): the signal was sent
    ended,   // it left after SIGTERM
    killed,  // it was still there after the wait: SIGKILL was sent
    gone,    // it had already ended; nothing was sent
    changed, // it runs another program since it was listed; nothing was sent
    hidden,  // it hides which program it runs since it was listed; nothing was sent
    refused, // not ours to end (pid 0 or 1, ourselves, another owner)
    failed,  // the kernel refused the signal
};

// How long a polite stop waits before forcing: `probes` looks `intervalMs` apart.
struct Wait {
    int probes = 15;
    int intervalMs = 200;
};

// Sends one signal to the listed process after checking it.
Result signal(const ProcessIdentity &process, int signal, const QString &procRoot = Locations::proc());

// SIGTERM, then probes on the clock seam until it leaves, then SIGKILL.
// `done` runs on the calling thread with the outcome, unless `context` is
// gone by then.
void stop(const ProcessIdentity &process, QObject *context, std::function<void(Result)> done, Wait wait = {},
          const QString &procRoot = Locations::proc());

// The same for several processes at once, blocking the calling thread (a
// worker's, never the GUI's): SIGTERM to each, then a wait that ends as soon
// as all have left and lasts at most `probes` × `intervalMs`, then SIGKILL to
// the rest. One outcome per process, in order.
QList<Result> stopAll(const QList<ProcessIdentity> &processes, Wait wait = {},
                      const QString &procRoot = Locations::proc());

} // namespace ProcessStopper
