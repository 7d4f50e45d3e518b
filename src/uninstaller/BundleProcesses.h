#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// This user's running programs whose executable lies inside an application
// bundle, and quitting them before the bundle moves. Reads /proc; blocks;
// any thread.
namespace BundleProcesses {

// The processes of this user whose executable is inside `bundlePath` (the
// path followed by "/", so "Acme.app2" is not inside "Acme.app").
[[nodiscard]] QList<pid_t> inside(const QString &bundlePath);

// Asks each process inside the bundle to quit (SIGTERM), checks 25 times
// every 0.2 s until all are gone, forces the rest (SIGKILL) and waits 0.3 s
// more. Returns at once when none runs.
void quit(const QString &bundlePath);

} // namespace BundleProcesses
