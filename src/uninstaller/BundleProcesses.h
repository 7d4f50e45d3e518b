#pragma once

#include "ProcessStopper.h"
#include "ProcessTable.h"

#include <QByteArray>
#include <QList>

// This user's running programs whose executable lies inside an application
// bundle, and quitting them before the bundle moves. Reads the process
// table; blocks; any thread but the GUI's.
namespace BundleProcesses {

// How long a quit waits before forcing: 25 looks 0.2 s apart.
inline constexpr ProcessStopper::Wait quitWait{25, 200};

// The processes of this user whose executable is inside `bundlePath` (the
// file system's bytes; the path followed by "/", so "Acme.app2" is not
// inside "Acme.app"), or is that file itself (an AppImage's runtime).
[[nodiscard]] QList<ProcessIdentity> inside(const QByteArray &bundlePath);

// Asks each process inside the bundle to quit (SIGTERM), waits while any is
// left for at most the wait, forces the rest (SIGKILL) and waits 0.3 s more.
// Returns at once when none runs.
void quit(const QByteArray &bundlePath, ProcessStopper::Wait wait = quitWait);

} // namespace BundleProcesses
