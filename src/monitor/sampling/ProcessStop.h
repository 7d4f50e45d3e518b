#pragma once

#include "AppGroup.h"
#include "ProcessStopper.h"

#include <QList>
#include <QObject>

#include <functional>

// The monitor's ways of ending what it listed, through the one stopper: each
// process is checked to be the one listed (pid, start time, owner, program)
// before any signal reaches it.
namespace ProcessScanner {

// Ends a listed process: SIGTERM, up to 15 probes 0.2 s apart on the clock
// seam, then SIGKILL. `done` runs on the calling thread with the outcome.
void stop(const ProcInfo &p, QObject *context, std::function<void(ProcessStopper::Result)> done);

// Stops the processes one after the other; `done` gets their outcomes in order.
void stopInTurn(QList<ProcInfo> procs, QObject *context, std::function<void(QList<ProcessStopper::Result>)> done);

// Asks an application to quit: SIGTERM (SIGKILL when `forcar`) to each
// member not started by another member, as quitting an application leaves
// its own children to it. The outcome of each signal.
QList<ProcessStopper::Result> signalApplication(const AppGroup &g, bool forcar);

} // namespace ProcessScanner
