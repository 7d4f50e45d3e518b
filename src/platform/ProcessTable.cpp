#include "ProcessTable.h"

#include "OpenFileLimit.h"
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

using namespace ProcText;

namespace {

constexpr quint64 kKernelThreadFlag = 0x00200000; // PF_KTHREAD

// A process that rests is read in full once in this many listings.
constexpr quint64 kFullEvery = 5;

// What the kernel writes after the executable's path once the file is gone.
constexpr std::string_view kDeleted = " (deleted)";

// The program a pid runs now into `buffer`, without " (deleted)"; its
// length, 0 when it cannot be read (a kernel thread, an ended process,
// another user's process, one that made itself non-dumpable), errno then
// telling why.
std::size_t executableAt(int dirFd, char *buffer, std::size_t size)
{
    const ssize_t n = ::readlinkat(dirFd, "exe", buffer, size);
    if (n > 0 && std::size_t(n) >= size)
        errno = ENAMETOOLONG;
    if (n <= 0 || std::size_t(n) >= size)
        return 0;
    std::string_view path(buffer, std::size_t(n));
    if (path.size() > kDeleted.size() && path.substr(path.size() - kDeleted.size()) == kDeleted)
        path.remove_suffix(kDeleted.size());
    return path.size();
}

// Fields of /proc/<pid>/stat after the command name; false when malformed.
struct StatFields {
    char state = 0;
    qint32 ppid = 0;
    quint64 flags = 0, utime = 0, stime = 0, threads = 0, start = 0;
    std::string_view comm;
};

bool parseStatLine(std::string_view text, StatFields &out)
{
    const std::size_t open = text.find('(');
    // The name may hold ')': its end is the last one. Searched with memrchr,
    // which reads a word at a time: a plain backward loop over the fields
    // after it was most of a listing's own work.
    const void *last = ::memrchr(text.data(), ')', text.size());
    const std::size_t close = last ? std::size_t(static_cast<const char *>(last) - text.data()) : std::string_view::npos;
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    out.comm = text.substr(open + 1, close - open - 1);
    std::size_t pos = close + 1;
    std::string_view f[20];
    for (auto &x : f)
        x = nextField(text, pos);
    long long ppid = 0;
    unsigned long long flags = 0, ut = 0, st = 0, threads = 0, start = 0;
    if (f[0].size() != 1 || !toI64(f[1], ppid) || !toU64(f[6], flags) || !toU64(f[11], ut) || !toU64(f[12], st)
        || !toU64(f[17], threads) || !toU64(f[19], start))
        return false;
    out.state = f[0][0];
    out.ppid = qint32(ppid);
    out.flags = flags;
    out.utime = ut;
    out.stime = st;
    out.threads = threads;
    out.start = start;
    return true;
}

// read_bytes and write_bytes of /proc/<pid>/io; none when either is missing.
std::optional<std::pair<quint64, quint64>> ioCounters(std::string_view text)
{
    std::optional<quint64> read, written;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        const std::string_view key = nextField(line, p);
        unsigned long long v = 0;
        if (!toU64(nextField(line, p), v))
            continue;
        if (key == "read_bytes:")
            read = v;
        else if (key == "write_bytes:")
            written = v;
    }
    if (!read || !written)
        return std::nullopt;
    return std::make_pair(*read, *written);
}

QString argv0(int dirFd)
{
    char buffer[4096];
    const long n = RegularFile::readAt(dirFd, "cmdline", buffer, sizeof buffer);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(buffer)); // up to the first NUL
}

// The descriptors every table keeps open between listings.
std::atomic<long> g_kept{0};

double steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ProcessTable::ProcessTable(QString procRoot)
    : m_root(std::move(procRoot)),
      m_procFd(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_uptime(m_root + QStringLiteral("/uptime")),
      m_ticksPerSecond(std::max(1L, ::sysconf(_SC_CLK_TCK))),
      m_pageSize(std::max(1L, ::sysconf(_SC_PAGESIZE))),
      m_user(::getuid())
{
    struct statfs fs {};
    if (m_procFd >= 0 && ::fstatfs(m_procFd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
        m_records = RegularFile::Record::Kernel;
}

ProcessTable::~ProcessTable()
{
    if (m_procFd >= 0)
        ::close(m_procFd);
}

void ProcessTable::Kept::close(bool keepFolder)
{
    g_kept -= counted;
    counted = 0;
    stat.reset();
    if (!keepFolder)
        folder.reset();
}

void ProcessTable::Kept::hold(long budget)
{
    const long wanted = long(folder.valid()) + long(stat.valid());
    const long more = wanted - counted;
    if (g_kept.fetch_add(more) + more <= budget) {
        counted = wanted;
        return;
    }
    g_kept -= more;
    close();
}

QList<ProcessEntry> ProcessTable::list()
{
    QList<ProcessEntry> out;
    if (m_procFd < 0)
        return out;
    // On the kernel's /proc each process's folder and stat stay open for
    // the next listing, within a quarter of the open-file limit for all
    // tables together, once the table lists a second time: one that lists
    // once would only hold them until it goes. A stand-in tree's files are
    // replaced, and a kept descriptor would read the old one. When no
    // descriptor is left, the table gives back all it keeps and keeps
    // nothing more this listing, so that the rest of the application is
    // never short of them.
    bool keeping = m_records == RegularFile::Record::Kernel && m_listed;
    m_listed = true;
    const long budget = keeping ? long(std::min<rlim_t>(raiseOpenFileLimit() / 4, std::numeric_limits<long>::max())) : 0;
    Known *reading = nullptr;
    const auto again = [&](auto attempt) {
        auto result = attempt();
        if (result < 0 && keeping && (errno == EMFILE || errno == ENFILE)) {
            keeping = false;
            for (auto &[pid, known] : m_known)
                known.kept.close(&known == reading);
            result = attempt();
        }
        return result;
    };

    // The system's uptime once, and the steady time it was read at: each
    // process's age is then taken at the moment its own counters are read.
    // A listing takes a while on a loaded machine, and a process started
    // meanwhile would otherwise look younger than the CPU time it has used.
    double systemUptime = 0;
    {
        std::size_t pos = 0;
        toDouble(nextField(m_uptime.read(), pos), systemUptime);
    }
    const double uptimeReadAt = steadyNow();
    const int listFd = again([&] { return ::openat(m_procFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return out;
    }
    out.reserve(qsizetype(m_known.size()) + 16);
    for (auto &[pid, known] : m_known)
        known.seen = false;

    char buffer[4096];
    char exe[4096];
    const auto readFile = [&](int dirFd, const char *name) {
        return again([&] { return RegularFile::readAt(dirFd, name, buffer, sizeof buffer, m_records); });
    };
    // A process listed: its descriptors kept for the next listing while the
    // budget allows, and it joins the list.
    const auto listed = [&](Kept &kept, ProcessEntry &p) {
        if (keeping)
            kept.hold(budget);
        else
            kept.close();
        out.append(std::move(p));
    };
    while (const dirent *entry = ::readdir(dir)) {
        long long pidValue = 0;
        if (!toI64(entry->d_name, pidValue) || pidValue <= 0)
            continue;
        Known &known = m_known[qint32(pidValue)];
        reading = &known;
        Kept &kept = known.kept;
        long n = kept.stat ? RegularFile::readRecord(kept.stat.get(), buffer, sizeof buffer) : -1;
        if (n <= 0) {
            // A kept stat of a process that has ended reads ESRCH: a newer
            // process under its pid has a folder of its own.
            kept.close();
            kept.folder = FileDescriptor(again([&] {
                return ::openat(m_procFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }));
            if (kept.folder && keeping)
                kept.stat = FileDescriptor(again([&] { return RegularFile::openRecord(kept.folder.get(), "stat"); }));
            n = kept.stat ? RegularFile::readRecord(kept.stat.get(), buffer, sizeof buffer)
                : kept.folder ? readFile(kept.folder.get(), "stat")
                              : -1;
        }
        StatFields st;
        struct stat owner {};
        if (n <= 0 || !parseStatLine(std::string_view(buffer, size_t(n)), st) || ::fstat(kept.folder.get(), &owner) != 0) {
            kept.close();
            continue;
        }
        const int pidFd = kept.folder.get();
        ProcessEntry p;
        p.readAt = steadyNow();
        p.pid = qint32(pidValue);
        p.ppid = st.ppid;
        p.uid = owner.st_uid;
        p.startTicks = st.start;
        p.kernelThread = (st.flags & kKernelThreadFlag) != 0;
        p.cpuSeconds = double(st.utime + st.stime) / double(m_ticksPerSecond);
        p.threads = int(std::clamp<quint64>(st.threads, 1, quint64(std::numeric_limits<int>::max())));
        p.uptime = std::max(0.0, systemUptime + (p.readAt - uptimeReadAt) - double(st.start) / double(m_ticksPerSecond));

        // The program is read on every listing, since exec changes it under
        // the same pid and start time; the rest is read again only then.
        // The kernel shows another user's program to root alone.
        const bool shown = !p.kernelThread && (m_user == 0 || owner.st_uid == m_user);
        // A process that has not run since the last listing (the same
        // processor time, state, name and owner) has read, written, mapped and
        // exec'd nothing meanwhile: its last program, memory and counters
        // stand, and only every fifth listing (each process on its own
        // turn) reads them again, so that what changed without it running
        // (pages swapped out, time too short for the clock to count) stays
        // at most that many listings behind.
        const quint64 ticks = st.utime + st.stime;
        const bool resting = !known.path.isEmpty() && known.startTicks == st.start && known.ticks == ticks
                             && known.state == st.state && known.uid == owner.st_uid && (m_listings + quint64(pidValue)) % kFullEvery != 0
                             && std::string_view(known.shortName.constData(), size_t(known.shortName.size())) == st.comm;
        known.ticks = ticks;
        known.state = st.state;
        known.uid = owner.st_uid;
        if (resting) {
            known.seen = true;
            p.name = known.name;
            p.executable = known.shownExecutable;
            p.path = known.path;
            p.appId = known.appId;
            p.memory = known.memory;
            p.io = known.io;
            listed(kept, p);
            continue;
        }
        const std::size_t exeLength = shown ? executableAt(pidFd, exe, sizeof exe) : 0;
        const std::string_view current(exe, exeLength);
        // A process may rename itself without an exec.
        if (std::string_view(known.shortName.constData(), size_t(known.shortName.size())) != st.comm) {
            known.shortName = QByteArray(st.comm.data(), qsizetype(st.comm.size()));
            known.name = QString::fromUtf8(known.shortName);
        }
        const bool fresh = known.startTicks != st.start || known.path.isEmpty();
        const bool execed = exeLength > 0 && current != std::string_view(known.executable.constData(), size_t(known.executable.size()));
        if (fresh || execed) {
            known.startTicks = st.start;
            known.executable = QByteArray(exe, qsizetype(exeLength));
            known.path = exeLength > 0 ? QFile::decodeName(known.executable) : QString();
            if (known.path.isEmpty() && !p.kernelThread)
                known.path = argv0(pidFd);
            if (known.path.isEmpty())
                known.path = QString::fromUtf8(st.comm.data(), qsizetype(st.comm.size()));
            const long c = p.kernelThread ? -1 : RegularFile::readAt(pidFd, "cgroup", buffer, sizeof buffer);
            known.appId = c > 0 ? appIdFromCgroup(std::string_view(buffer, size_t(c))) : QString();
        }
        known.seen = true;
        p.name = known.name;
        p.executable = exeLength > 0 ? known.executable : QByteArray();
        known.shownExecutable = p.executable;
        p.path = known.path;
        p.appId = known.appId;

        // A kernel thread has no memory of its own: its statm reads all zeros.
        const long m = p.kernelThread ? -1 : readFile(pidFd, "statm");
        if (m > 0) {
            std::size_t pos = 0;
            const std::string_view text(buffer, size_t(m));
            nextField(text, pos);
            unsigned long long resident = 0, shared = 0;
            if (toU64(nextField(text, pos), resident) && toU64(nextField(text, pos), shared))
                p.memory = qint64(resident > shared ? resident - shared : 0) * m_pageSize;
        }
        if (owner.st_uid == m_user) {
            const long io = readFile(pidFd, "io");
            if (io > 0)
                p.io = ioCounters(std::string_view(buffer, size_t(io)));
        }
        known.memory = p.memory;
        known.io = p.io;
        listed(kept, p);
    }
    ::closedir(dir);
    ++m_listings;
    // The processes no longer listed go, and their descriptors with them.
    std::erase_if(m_known, [](const auto &entry) { return !entry.second.seen; });
    return out;
}


int ProcessTable::openProcess(qint32 pid) const
{
    if (m_procFd < 0 || pid <= 0)
        return -1;
    return ::openat(m_procFd, QByteArray::number(pid).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArrayList ProcessTable::arguments(qint32 pid, qsizetype maxBytes) const
{
    const int dirFd = openProcess(pid);
    if (dirFd < 0)
        return {};
    QByteArray text(maxBytes + 1, Qt::Uninitialized);
    const long n = RegularFile::readAt(dirFd, "cmdline", text.data(), size_t(text.size()));
    ::close(dirFd);
    if (n <= 0)
        return {};
    text.truncate(n);
    if (text.endsWith('\0'))
        text.chop(1);
    return text.split('\0');
}

ProcessTable::Folder ProcessTable::workingFolder(qint32 pid) const
{
    const int dirFd = openProcess(pid);
    if (dirFd < 0)
        return {};
    char target[4096];
    const ssize_t n = ::readlinkat(dirFd, "cwd", target, sizeof target);
    // The mark alone cannot tell a deleted folder from one named so: the
    // folder itself, reached through the link, is linked nowhere once gone.
    struct stat st {};
    const bool read = n > 0 && std::size_t(n) < sizeof target && ::fstatat(dirFd, "cwd", &st, 0) == 0;
    ::close(dirFd);
    if (!read)
        return {};
    Folder folder{QByteArray(target, qsizetype(n)), false};
    if (st.st_nlink == 0 && folder.path.endsWith(QByteArrayView(kDeleted.data(), qsizetype(kDeleted.size())))) {
        folder.path.chop(qsizetype(kDeleted.size()));
        folder.deleted = true;
    }
    return folder;
}

QList<quint64> ProcessTable::socketInodes(qint32 pid) const
{
    QList<quint64> inodes;
    const int dirFd = openProcess(pid);
    const int fdFolder = dirFd >= 0 ? ::openat(dirFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dirFd >= 0)
        ::close(dirFd);
    DIR *dir = fdFolder >= 0 ? ::fdopendir(fdFolder) : nullptr;
    if (!dir) {
        if (fdFolder >= 0)
            ::close(fdFolder);
        return inodes;
    }
    // One readlink per descriptor into a stack buffer: the dev-server pass
    // walks the descriptors of all the user's processes.
    char target[64];
    constexpr std::string_view prefix = "socket:[";
    while (const dirent *entry = ::readdir(dir)) {
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
        if (n <= ssize_t(prefix.size()) + 1 || std::size_t(n) >= sizeof target
            || std::string_view(target, prefix.size()) != prefix || target[n - 1] != ']')
            continue;
        unsigned long long inode = 0;
        if (toU64(std::string_view(target + prefix.size(), size_t(n) - prefix.size() - 1), inode))
            inodes.append(inode);
    }
    ::closedir(dir);
    return inodes;
}

ProcessTable::Check ProcessTable::check(const ProcessIdentity &listed, const QString &procRoot)
{
    if (listed.pid <= 1 || listed.pid == qint32(::getpid()))
        return Check::refused;
    const QByteArray dirPath = QFile::encodeName(procRoot + QLatin1Char('/') + QString::number(listed.pid));
    const int dirFd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Check::gone;
    const Check result = check(listed, dirFd);
    ::close(dirFd);
    return result;
}

ProcessTable::Check ProcessTable::check(const ProcessIdentity &listed, int dirFd)
{
    if (listed.pid <= 1 || listed.pid == qint32(::getpid()))
        return Check::refused;
    char buffer[4096];
    StatFields st;
    struct stat owner {};
    const long n = RegularFile::readAt(dirFd, "stat", buffer, sizeof buffer);
    if (n <= 0 || !parseStatLine(std::string_view(buffer, size_t(n)), st) || ::fstat(dirFd, &owner) != 0)
        return Check::gone;
    if (listed.startTicks != 0 && st.start != listed.startTicks)
        return Check::gone;
    if (st.state == 'Z' || st.state == 'X')
        return Check::gone;
    if (owner.st_uid != ::getuid() || owner.st_uid != listed.uid)
        return Check::refused;
    char exe[4096];
    const std::size_t length = executableAt(dirFd, exe, sizeof exe);
    // The kernel hides the program of a process that made itself
    // non-dumpable (as keyrings and password agents do) even from its owner.
    if (length == 0 && !listed.executable.isEmpty() && (errno == EACCES || errno == EPERM))
        return Check::hidden;
    if (std::string_view(exe, length) != std::string_view(listed.executable.constData(), size_t(listed.executable.size())))
        return Check::changed;
    return Check::same;
}

QString ProcessTable::appIdFromCgroup(std::string_view cgroup)
{
    // The unified hierarchy's line ("0::/user.slice/.../app.slice/<unit>") is
    // the last one; its last path component is the unit.
    while (!cgroup.empty() && (cgroup.back() == '\n' || cgroup.back() == '\0'))
        cgroup.remove_suffix(1);
    const std::size_t lineStart = cgroup.rfind('\n');
    std::string_view line = lineStart == std::string_view::npos ? cgroup : cgroup.substr(lineStart + 1);
    const std::size_t slash = line.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    QString unit = QString::fromUtf8(line.data() + slash + 1, qsizetype(line.size() - slash - 1));
    if (unit.startsWith(QLatin1String("snap."))) {
        const QStringList parts = unit.split(QLatin1Char('.'));
        return parts.size() >= 3 ? QStringLiteral("snap.") + parts[1] : QString();
    }
    if (!unit.startsWith(QLatin1String("app-")))
        return {};
    if (unit.endsWith(QLatin1String(".scope"))) {
        unit.chop(6);
        // app[-<launcher>]-<id>-<random>.scope
        const qsizetype last = unit.lastIndexOf(QLatin1Char('-'));
        if (last <= 3)
            return {};
        unit.truncate(last);
    } else if (unit.endsWith(QLatin1String(".service"))) {
        unit.chop(8);
        // app[-<launcher>]-<id>[@<random>].service
        const qsizetype at = unit.indexOf(QLatin1Char('@'));
        if (at >= 0)
            unit.truncate(at);
    } else {
        return {};
    }
    const QStringList parts = unit.mid(4).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    // The id escapes its own dashes, so a second piece means a launcher first.
    QString id = parts.size() >= 2 ? parts.mid(1).join(QLatin1Char('-')) : parts.first();
    id.replace(QLatin1String("\\x2d"), QLatin1String("-"));
    return id;
}
