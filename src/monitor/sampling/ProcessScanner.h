#pragma once

#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>

// Cumulative per-process counters. This system has no per-process energy
// counter, so energiaNJ stays 0 and no power is ever measured per process.
struct ContadoresProc {
    quint64 lidos = 0;
    quint64 gravados = 0;
    quint64 energiaNJ = 0;
    friend bool operator==(const ContadoresProc &, const ContadoresProc &) = default;
};

// Per-process rates between two readings (ColetorProcessos); 0 until measured.
struct UsoProc {
    double lendo = 0, gravando = 0, watts = 0, gpu = 0, baixando = 0, enviando = 0;
    friend bool operator==(const UsoProc &, const UsoProc &) = default;
};

struct ProcInfo {
    qint32 pid = 0;
    qint32 ppid = 0;
    quint32 uid = 0;
    QString path;
    qint64 memory = 0;
    double cpu = 0;
    double cpuSeconds = 0;
    double uptime = 0;
    std::optional<ContadoresProc> contadores;
    UsoProc uso;
    // Identity beyond the pid, for the stop guards: the kernel's start time
    // in clock ticks since boot (0 when unknown).
    quint64 startTicks = 0;
    // The application this process was launched as, from its systemd scope,
    // snap or flatpak ("org.gnome.Terminal", "snap.firefox"); empty when none.
    QString appId;
    bool kernelThread = false;
    friend bool operator==(const ProcInfo &, const ProcInfo &) = default;
};

struct AppGroup {
    QString id;
    QString name;
    std::optional<QUrl> appURL;
    QList<ProcInfo> processes;

    qint64 totalMemory() const;
    // An application the user may ask to quit: a bundle, or an application
    // launched by the desktop; never the system's own, never ourselves.
    bool canQuit() const;
    // A group of the user's own processes of one executable.
    bool canStop() const;
    friend bool operator==(const AppGroup &, const AppGroup &) = default;
};

struct SystemMemory {
    qint64 used = 0;
    qint64 total = 0;
    friend bool operator==(const SystemMemory &, const SystemMemory &) = default;
};

struct DevServer {
    ProcInfo process;
    QList<int> ports;
    QString project;
    std::optional<QString> folder;
    QString command;

    qint32 id() const { return process.pid; }
    std::optional<QString> brewFormula() const;
    // Running for over an hour at under 0.1 % of one core on average.
    bool idle() const;
    friend bool operator==(const DevServer &, const DevServer &) = default;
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
// The grouping into applications, the system and other executables, largest
// total memory first.
QList<AppGroup> groups(const QList<ProcInfo> &procs);
// Used (total minus available) and total physical memory.
SystemMemory systemMemory(const SystemRoots &roots = {});

// One line of "ps -axww -o pid=,ppid=,uid=,rss=,%cpu=,time=,etime=,comm=".
std::optional<ProcInfo> parsePsLine(const QString &line);
// A ps time text ("1-02:03:04", "0:01.50") in seconds.
double seconds(const QString &text);
// The application id of a systemd app scope or service, a snap or a flatpak,
// from the last line of /proc/<pid>/cgroup; empty for anything else.
QString appIdFromCgroup(std::string_view cgroup);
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
// "lsof -Fpn" records: each pid's listening ports.
QMap<qint32, QList<int>> parseLsofPorts(const QString &output);
// Listening TCP sockets of /proc/net/tcp or tcp6: socket inode to port.
QHash<quint64, int> parseListeningSockets(std::string_view text);

// Whether `p` may be signalled as the process that was listed: not pid 0, 1
// or negative, not ourselves, and the pid still runs the same executable
// with the same owner and start time.
bool sameProcess(const ProcInfo &p, const SystemRoots &roots = {});

// Sends `signal` to a listed process when sameProcess accepts it, through a
// pidfd taken before the check. False when nothing was sent.
bool signalListed(const ProcInfo &p, int signal, const SystemRoots &roots = {});

// Ends a listed process: SIGTERM, up to 15 probes 0.2 s apart on the clock
// seam, then SIGKILL. Nothing is sent when sameProcess refuses it; the
// process is held by a pidfd from that check on, so a pid reused during the
// wait is never hit. `done` runs on the calling thread when it is over.
void stop(const ProcInfo &p, QObject *context, std::function<void()> done, const SystemRoots &roots = {});
// "brew services stop <formula>" with the first brew program found; blocks.
void stopBrewService(const QString &formula);
// Where brew programs are looked for, in order (a test seam).
void setBrewPrograms(const QStringList &programs);

} // namespace ProcessScanner
