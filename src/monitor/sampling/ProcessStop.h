#pragma once

#include "AppGroup.h"
#include "ProcessScanner.h"

#include <QObject>

#include <functional>

// Ending listed processes: each signal goes through a pidfd taken before the
// identity check (ProcessScanner::sameProcess), so a pid reused meanwhile is
// never hit.
namespace ProcessScanner {

// Sends `signal` to a listed process when sameProcess accepts it. False when
// nothing was sent.
bool signalListed(const ProcInfo &p, int signal, const SystemRoots &roots = {});

// Ends a listed process: SIGTERM, up to 15 probes 0.2 s apart on the clock
// seam, then SIGKILL. Nothing is sent when sameProcess refuses it; the
// process is held by a pidfd from that check on, so a pid reused during the
// wait is never hit. `done` runs on the calling thread when it is over.
void stop(const ProcInfo &p, QObject *context, std::function<void()> done, const SystemRoots &roots = {});

// Stops the processes one after the other, then runs `done`.
void stopInTurn(QList<ProcInfo> procs, QObject *context, std::function<void()> done);

// Signals an application's own processes that were not started by another
// member (the rest follow their parent), each checked as the one listed:
// SIGTERM, or SIGKILL when `forcar`.
void signalApplication(const AppGroup &g, bool forcar);

} // namespace ProcessScanner
