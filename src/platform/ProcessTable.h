#pragma once

#include "FileDescriptor.h"
#include "Locations.h"
#include "ProcFile.h"
#include "RegularFile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <sys/types.h>

// One process as the kernel's process table shows it.
struct ProcessEntry {
    qint32 pid = 0;
    qint32 ppid = 0;
    quint32 uid = 0;
    // The kernel's start time in clock ticks since boot: with the pid, what
    // tells this process from a later one given the same number.
    quint64 startTicks = 0;
    // The program it runs now (/proc/<pid>/exe without " (deleted)"), as the
    // file system's bytes; empty for a kernel thread, a process that has
    // ended and another user's process.
    QByteArray executable;
    // `executable` decoded for display; without one, argv[0], else the
    // kernel's short name.
    QString path;
    // The kernel's short name for it (at most 15 bytes; "comm").
    QString name;
    bool kernelThread = false;
    // Processor time used since the process started (in the kernel's clock
    // ticks, 10 ms here), its age when its counters were read, and when that
    // was on the monotonic clock (steady seconds), so that two readings give
    // a rate over their own interval.
    double cpuSeconds = 0;
    double uptime = 0;
    double readAt = 0;
    // Its threads when read (at least 1): what bounds the CPU it can use.
    int threads = 1;
    // Resident memory not shared with files (top's RES minus SHR), in bytes.
    qint64 memory = 0;
    // Bytes read from and written to storage since it started; the kernel
    // opens these to the process's owner only.
    std::optional<std::pair<quint64, quint64>> io;
    // The application it was launched as, from its systemd scope or service,
    // snap or flatpak ("org.gnome.Terminal", "snap.firefox"); empty when none.
    QString appId;
    friend bool operator==(const ProcessEntry &, const ProcessEntry &) = default;
};

// What tells a listed process from every other, before it is signalled.
struct ProcessIdentity {
    qint32 pid = 0;
    quint64 startTicks = 0;
    quint32 uid = 0;
    QByteArray executable;
    static ProcessIdentity of(const ProcessEntry &e) { return {e.pid, e.startTicks, e.uid, e.executable}; }
    friend bool operator==(const ProcessIdentity &, const ProcessIdentity &) = default;
};

// The process table read from /proc (its root from Locations, or given) with
// directory descriptors. Keeps each process's application by pid and start
// time, and reads it again when the process runs another program (exec keeps
// both). On the kernel's /proc a table that lists again (the monitor's)
// keeps each process's folder and stat open between listings, from its
// second listing on (a table that lists once keeps nothing), all tables
// together within a quarter of the open-file limit: one listing costs a
// process 9 system calls (its stat read again, a status read of its folder,
// a readlink of its program, its statm and io each opened, read and closed),
// a kernel thread 5 (no program, no statm), and one beyond that budget 4
// more, its folder and stat opened and closed. A process that has not run
// since the last listing costs 2 (its stat and folder), its program, memory
// and counters kept from the last full read, which comes every fifth
// listing at the latest. One owner, one thread at a time.
class ProcessTable
{
public:
    explicit ProcessTable(QString procRoot = Locations::proc());
    ~ProcessTable();
    ProcessTable(const ProcessTable &) = delete;
    ProcessTable &operator=(const ProcessTable &) = delete;

    // Every process, in the kernel's order.
    QList<ProcessEntry> list();

    // More of one process, read when asked: the words of its command line
    // (up to `maxBytes`), its working folder, and the inodes of the sockets
    // among its open descriptors. Empty when unreadable: the process has
    // ended, or the kernel keeps another user's folder and descriptors from
    // us.
    [[nodiscard]] QByteArrayList arguments(qint32 pid, qsizetype maxBytes = 64 * 1024) const;
    // The working folder as the file system's bytes. A folder deleted while
    // the process works in it is `deleted`, its path the one it had, without
    // the " (deleted)" the kernel adds; that path may name nothing now, or
    // another folder.
    struct Folder {
        QByteArray path;
        bool deleted = false;
    };
    [[nodiscard]] Folder workingFolder(qint32 pid) const;
    [[nodiscard]] QList<quint64> socketInodes(qint32 pid) const;

    // How a listed process stands now.
    enum class Check {
        same,     // the pid still runs it: same start, owner and program
        gone,     // it ended (its pid may belong to a newer process)
        changed,  // it runs another program since it was listed
        hidden,   // it hides which program it runs since it was listed, so
                  // that cannot be checked (it made itself non-dumpable)
        refused,  // never ours to signal: pid 0 or 1, ourselves, another owner
    };
    static Check check(const ProcessIdentity &listed, const QString &procRoot = Locations::proc());
    // The same, for the process directory `dirFd` of that pid.
    static Check check(const ProcessIdentity &listed, int dirFd);

    // The application id of a systemd app scope or service, a snap or a
    // flatpak, from the last line of /proc/<pid>/cgroup; empty for anything else.
    static QString appIdFromCgroup(std::string_view cgroup);

private:
    // The process's folder below the root, or -1; the caller closes it.
    int openProcess(qint32 pid) const;

    // A process's descriptors kept open between listings, and how many of
    // them count against the budget all tables share. Each record kept open
    // holds 4 KiB of the kernel's memory; stat, read for every process, saves
    // the most by it, statm and io too little to be kept as well.
    struct Kept {
        FileDescriptor folder, stat;
        long counted = 0;
        Kept() = default;
        Kept(const Kept &) = delete;
        Kept &operator=(const Kept &) = delete;
        ~Kept() { close(); }
        // Closes them and gives their count back; `keepFolder` leaves the
        // folder of the process being read open, uncounted.
        void close(bool keepFolder = false);
        // Counts them against `budget`, or closes them when they do not fit.
        void hold(long budget);
    };
    struct Known {
        quint64 startTicks = 0;
        QByteArray executable;
        QString path;
        QString appId;
        QByteArray shortName;
        QString name;
        // What the last full read found, for the listings that find it
        // resting: its processor time in ticks, state, owner, shown
        // program, memory and counters.
        quint64 ticks = 0;
        char state = 0;
        quint32 uid = 0;
        QByteArray shownExecutable;
        qint64 memory = 0;
        std::optional<std::pair<quint64, quint64>> io;
        Kept kept;
        bool seen = false;
    };
    QString m_root;
    int m_procFd = -1;
    // The root is the kernel's process file system, not a tree standing in
    // for it: its records are read without checking each one.
    RegularFile::Record m_records = RegularFile::Record::Checked;
    ProcFile m_uptime;
    // Not a QHash: a Known holds descriptors, which are never copied.
    std::unordered_map<qint32, Known> m_known;
    // Whether it has listed before, and so may list again; how many times.
    bool m_listed = false;
    quint64 m_listings = 0;
    long m_ticksPerSecond;
    long m_pageSize;
    uid_t m_user;
};
