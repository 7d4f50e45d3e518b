#include "ProcessScanner.h"

#include "ProcFile.h"
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProcText;

namespace {

// The executable a pid runs now, "" when it cannot be read.
QString exePath(int dirFd)
{
    char buffer[4096];
    const ssize_t n = ::readlinkat(dirFd, "exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, qsizetype(n)));
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

// Fields of /proc/<pid>/stat after the command name; false when malformed.
struct StatFields {
    char state = 0;
    qint32 ppid = 0;
    quint64 flags = 0, utime = 0, stime = 0, start = 0;
    std::string_view comm;
};

bool parseStatLine(std::string_view text, StatFields &out)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    out.comm = text.substr(open + 1, close - open - 1);
    std::size_t pos = close + 1;
    std::string_view f[20];
    for (auto &x : f)
        x = nextField(text, pos);
    long long ppid = 0;
    unsigned long long flags = 0, ut = 0, st = 0, start = 0;
    if (f[0].size() != 1 || !toI64(f[1], ppid) || !toU64(f[6], flags) || !toU64(f[11], ut) || !toU64(f[12], st)
        || !toU64(f[19], start))
        return false;
    out.state = f[0][0];
    out.ppid = qint32(ppid);
    out.flags = flags;
    out.utime = ut;
    out.stime = st;
    out.start = start;
    return true;
}

constexpr quint64 kKernelThreadFlag = 0x00200000; // PF_KTHREAD

// Reads a value of /proc/<pid>/io.
bool ioCounters(std::string_view text, ContadoresProc &out)
{
    bool haveRead = false, haveWrite = false;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        const std::string_view key = nextField(line, p);
        unsigned long long v = 0;
        if (!toU64(nextField(line, p), v))
            continue;
        if (key == "read_bytes:") {
            out.lidos = v;
            haveRead = true;
        } else if (key == "write_bytes:") {
            out.gravados = v;
            haveWrite = true;
        }
    }
    return haveRead && haveWrite;
}

QString argv0(int dirFd)
{
    char buffer[4096];
    const long n = RegularFile::readAt(dirFd, "cmdline", buffer, sizeof buffer);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(buffer)); // up to the first NUL
}

} // namespace

ProcessLister::ProcessLister(SystemRoots roots)
    : m_roots(std::move(roots)),
      m_procFd(::open(QFile::encodeName(m_roots.proc).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_uptime(m_roots.proc + QStringLiteral("/uptime")),
      m_ticksPerSecond(std::max(1L, ::sysconf(_SC_CLK_TCK))),
      m_pageSize(std::max(1L, ::sysconf(_SC_PAGESIZE))),
      m_user(::getuid())
{
}

ProcessLister::~ProcessLister()
{
    if (m_procFd >= 0)
        ::close(m_procFd);
}

QList<ProcInfo> ProcessLister::list()
{
    QList<ProcInfo> out;
    if (m_procFd < 0)
        return out;
    double systemUptime = 0;
    {
        std::size_t pos = 0;
        toDouble(nextField(m_uptime.read(), pos), systemUptime);
    }
    const int listFd = ::openat(m_procFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return out;
    }
    out.reserve(m_fixed.size() + 16);
    for (auto &f : m_fixed)
        f.seen = false;

    char buffer[4096];
    while (const dirent *entry = ::readdir(dir)) {
        long long pidValue = 0;
        if (!toI64(entry->d_name, pidValue) || pidValue <= 0)
            continue;
        const int pidFd = ::openat(m_procFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pidFd < 0)
            continue;
        StatFields st;
        struct stat owner {};
        const long n = RegularFile::readAt(pidFd, "stat", buffer, sizeof buffer);
        if (n <= 0 || !parseStatLine(std::string_view(buffer, size_t(n)), st) || ::fstat(pidFd, &owner) != 0) {
            ::close(pidFd);
            continue;
        }
        ProcInfo p;
        p.pid = qint32(pidValue);
        p.ppid = st.ppid;
        p.uid = owner.st_uid;
        p.startTicks = st.start;
        p.kernelThread = (st.flags & kKernelThreadFlag) != 0;
        p.cpuSeconds = double(st.utime + st.stime) / double(m_ticksPerSecond);
        p.uptime = std::max(0.0, systemUptime - double(st.start) / double(m_ticksPerSecond));
        p.cpu = p.uptime > 0 ? p.cpuSeconds / p.uptime * 100 : 0;

        Fixed &fixed = m_fixed[p.pid];
        if (fixed.startTicks != st.start || fixed.path.isEmpty()) {
            // A new process (or a reused pid): what never changes is read once.
            fixed.startTicks = st.start;
            fixed.path = p.kernelThread ? QString() : exePath(pidFd);
            if (fixed.path.isEmpty() && !p.kernelThread)
                fixed.path = argv0(pidFd);
            if (fixed.path.isEmpty())
                fixed.path = QString::fromUtf8(st.comm.data(), qsizetype(st.comm.size()));
            const long c = p.kernelThread ? -1 : RegularFile::readAt(pidFd, "cgroup", buffer, sizeof buffer);
            fixed.appId = c > 0 ? ProcessScanner::appIdFromCgroup(std::string_view(buffer, size_t(c))) : QString();
        }
        fixed.seen = true;
        p.path = fixed.path;
        p.appId = fixed.appId;

        // Private memory: resident pages not shared with files (top's RES - SHR).
        const long m = RegularFile::readAt(pidFd, "statm", buffer, sizeof buffer);
        if (m > 0) {
            std::size_t pos = 0;
            const std::string_view text(buffer, size_t(m));
            nextField(text, pos);
            unsigned long long resident = 0, shared = 0;
            if (toU64(nextField(text, pos), resident) && toU64(nextField(text, pos), shared))
                p.memory = qint64(resident > shared ? resident - shared : 0) * m_pageSize;
        }
        // The kernel opens /proc/<pid>/io to its owner only.
        if (owner.st_uid == m_user) {
            const long io = RegularFile::readAt(pidFd, "io", buffer, sizeof buffer);
            ContadoresProc c;
            if (io > 0 && ioCounters(std::string_view(buffer, size_t(io)), c))
                p.contadores = c;
        }
        ::close(pidFd);
        out.append(std::move(p));
    }
    ::closedir(dir);
    m_fixed.removeIf([](const QHash<qint32, Fixed>::iterator it) { return !it->seen; });
    return out;
}

namespace ProcessScanner {

QList<ProcInfo> processes(const SystemRoots &roots)
{
    ProcessLister lister(roots);
    return lister.list();
}

SystemMemory systemMemory(const SystemRoots &roots)
{
    const KernelText::MemInfo m =
        KernelText::parseMeminfo(std::string_view(readSmallFile(roots.proc + QStringLiteral("/meminfo"))));
    return SystemMemory{std::max<qint64>(0, m.total - m.available), m.total};
}

std::optional<ProcInfo> parsePsLine(const QString &line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (fields.size() < 7) {
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && line[i] != QLatin1Char(' '))
            ++i;
        fields.append(line.mid(start, i - start));
    }
    while (i < n && line[i] == QLatin1Char(' '))
        ++i;
    if (fields.size() != 7 || i >= n)
        return std::nullopt;
    fields.append(line.mid(i));

    bool ok[5];
    ProcInfo p;
    p.pid = fields[0].toInt(&ok[0]);
    p.ppid = fields[1].toInt(&ok[1]);
    p.uid = fields[2].toUInt(&ok[2]);
    const qint64 rss = fields[3].toLongLong(&ok[3]);
    p.cpu = fields[4].toDouble(&ok[4]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    p.memory = rss * 1024;
    p.path = fields[7];
    p.cpuSeconds = seconds(fields[5]);
    p.uptime = seconds(fields[6]);
    return p;
}

double seconds(const QString &text)
{
    double days = 0;
    QString clock = text;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        bool ok = false;
        const double d = text.left(dash).toDouble(&ok);
        days = ok ? d : 0;
        clock = text.mid(dash + 1);
    }
    double total = 0;
    for (const QString &piece : clock.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.toDouble(&ok);
        total = total * 60 + (ok ? v : 0);
    }
    return days * 86400 + total;
}

QString appIdFromCgroup(std::string_view cgroup)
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

bool sameProcess(const ProcInfo &p, const SystemRoots &roots)
{
    if (p.pid <= 1 || p.pid == qint32(::getpid()))
        return false;
    const QByteArray dirPath = QFile::encodeName(roots.proc + QLatin1Char('/') + QString::number(p.pid));
    const int dirFd = ::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    struct stat owner {};
    char buffer[4096];
    StatFields st;
    const long n = RegularFile::readAt(dirFd, "stat", buffer, sizeof buffer);
    const bool same = ::fstat(dirFd, &owner) == 0 && owner.st_uid == ::getuid() && owner.st_uid == p.uid && n > 0
                      && parseStatLine(std::string_view(buffer, size_t(n)), st)
                      && (p.startTicks == 0 || st.start == p.startTicks) && exePath(dirFd) == p.path;
    ::close(dirFd);
    return same;
}

} // namespace ProcessScanner
