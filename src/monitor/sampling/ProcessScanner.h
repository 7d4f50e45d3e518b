#pragma once

#include "ProcFile.h"
#include "ProcInfo.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <sys/types.h>

struct SystemMemory {
    qint64 used = 0;
    qint64 total = 0;
    friend bool operator==(const SystemMemory &, const SystemMemory &) = default;
};

// Reads the process table from /proc. Keeps what does not change during a
// process's life (its executable and application, keyed by pid and start
// time) so that a listing costs three small reads per process. One owner,
// one thread at a time.
class ProcessLister
{
public:
    explicit ProcessLister(SystemRoots roots = {});
    ~ProcessLister();
    ProcessLister(const ProcessLister &) = delete;
    ProcessLister &operator=(const ProcessLister &) = delete;

    QList<ProcInfo> list();

private:
    struct Fixed {
        quint64 startTicks = 0;
        QString path;
        QString appId;
        bool seen = false;
    };
    SystemRoots m_roots;
    int m_procFd = -1;
    ProcFile m_uptime;
    QHash<qint32, Fixed> m_fixed;
    long m_ticksPerSecond;
    long m_pageSize;
    uid_t m_user;
};

namespace ProcessScanner {

// Every process, from a fresh lister.
QList<ProcInfo> processes(const SystemRoots &roots = {});
// Used (total minus available) and total physical memory.
SystemMemory systemMemory(const SystemRoots &roots = {});

// One line of "ps -axww -o pid=,ppid=,uid=,rss=,%cpu=,time=,etime=,comm=".
std::optional<ProcInfo> parsePsLine(const QString &line);
// A ps time text ("1-02:03:04", "0:01.50") in seconds.
double seconds(const QString &text);

// The application id of a systemd app scope or service, a snap or a flatpak,
// from the last line of /proc/<pid>/cgroup; empty for anything else.
QString appIdFromCgroup(std::string_view cgroup);

// Whether `p` may be signalled as the process that was listed: not pid 0, 1
// or negative, not ourselves, and the pid still runs the same executable
// with the same owner and start time.
bool sameProcess(const ProcInfo &p, const SystemRoots &roots = {});

} // namespace ProcessScanner
