#pragma once

#include "AppGroup.h"
#include "DevServer.h"
#include "ProcInfo.h"
#include "ProcessStopper.h"
#include "ProcessTable.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>
#include <unistd.h>

// What the monitor knows of the processes: the listing, the grouping into
// applications, the dev servers and the ways of ending what it listed.
namespace ProcessScanner {

// Every process, from a fresh process table, each with its lifetime CPU share.
QList<ProcInfo> processes(const SystemRoots &roots = {});
// A process as the table lists it, with its lifetime CPU share and no rates.
ProcInfo fromEntry(const ProcessEntry &e);
// Holds every process's CPU share within its bounds: no more than `cores`
// full cores, and no more than the sum of all shares, which never exceeds
// `cores` full cores either: readings taken a moment apart, and time counted
// in whole clock ticks, can add up to more time than there was, and the
// excess is taken from every share alike.
void holdToMachine(QList<ProcInfo> &processes, int cores);
// What the stopper checks before it signals the process.
ProcessIdentity identity(const ProcInfo &p);
// Used (total minus available) and total physical memory.
SystemMemory systemMemory(const SystemRoots &roots = {});

// The grouping into applications, the system, the other people's accounts
// and other executables, largest total memory first; `user` is the account
// whose rows these are.
QList<AppGroup> groups(const QList<ProcInfo> &procs, quint32 user = ::getuid());
// The shown name of an application key and, for an application launched by
// the desktop, its desktop entry file; cached for the process's life.
struct AppEntry {
    QString name;
    QString desktopFile;
};
AppEntry appEntry(const QString &key, const QString &firstMemberPath);

// Development servers: the user's own listening processes that are neither
// applications nor the system's.
QList<DevServer> devServers(const QList<ProcInfo> &procs, const SystemRoots &roots = {});
// Listening TCP sockets of /proc/net/tcp or tcp6: socket inode to port.
QHash<quint64, int> parseListeningSockets(std::string_view text);

// Why Homebrew did not stop a service: no brew program, or one that could
// not start; it did not answer in time; it answered with a failure.
enum class BrewFailure { missing, timedOut, failed };
// "brew services stop <formula>" with the first brew program found; blocks.
// nullopt when brew says it stopped the service.
[[nodiscard]] std::optional<BrewFailure> stopBrewService(const QString &formula);
// Where brew programs are looked for, in order (a test seam).
void setBrewPrograms(const QStringList &programs);

// The ways of ending what the monitor listed go through the one stopper:
// each process is checked to be the one listed (pid, start time, owner,
// program) before any signal reaches it.
//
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
