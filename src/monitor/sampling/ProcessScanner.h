#pragma once

#include "ProcInfo.h"
#include "ProcessTable.h"
#include "SystemStats.h"

#include <QList>
#include <QString>

#include <optional>

struct SystemMemory {
    qint64 used = 0;
    qint64 total = 0;
    friend bool operator==(const SystemMemory &, const SystemMemory &) = default;
};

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

// One line of "ps -axww -o pid=,ppid=,uid=,rss=,%cpu=,time=,etime=,comm=".
std::optional<ProcInfo> parsePsLine(const QString &line);
// A ps time text ("1-02:03:04", "0:01.50") in seconds.
double seconds(const QString &text);

} // namespace ProcessScanner
