#include "ProcessScanner.h"

#include "Locations.h"
#include "RegularFile.h"
#include "Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>

#include "Clock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace ProcText;

namespace {

const QStringList &systemPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("/System/"), QStringLiteral("/usr/libexec/"), QStringLiteral("/usr/sbin/"),
        QStringLiteral("/sbin/"), QStringLiteral("/usr/bin/"), QStringLiteral("/Library/Apple/")};
    return prefixes;
}

// systemd's own programs are the system here as /System/ is there.
const QStringList &linuxSystemPrefixes()
{
    static const QStringList prefixes{QStringLiteral("/usr/lib/systemd/"), QStringLiteral("/lib/systemd/")};
    return prefixes;
}

bool startsWithAny(const QString &path, const QStringList &prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return path.startsWith(p); });
}

QString lastComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isApplicationKey(const QString &key)
{
    return key.endsWith(QLatin1String(".app")) || key.startsWith(QLatin1String("app:"));
}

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

qint64 AppGroup::totalMemory() const
{
    qint64 sum = 0;
    for (const ProcInfo &p : processes)
        sum += p.memory;
    return sum;
}

bool AppGroup::canQuit() const
{
    if (id.startsWith(QLatin1String("app:"))) {
        const uid_t user = ::getuid();
        const qint32 self = qint32(::getpid());
        return std::none_of(processes.begin(), processes.end(),
                            [&](const ProcInfo &p) { return p.pid == self || p.uid != user; });
    }
    if (!appURL)
        return false;
    const QString path = appURL->toLocalFile();
    const QString own = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return !path.startsWith(QLatin1String("/System/")) && !path.endsWith(QLatin1String("/Finder.app")) && path != own;
}

bool AppGroup::canStop() const
{
    const uid_t user = ::getuid();
    return id.startsWith(QLatin1String("proc:"))
           && std::all_of(processes.begin(), processes.end(), [&](const ProcInfo &p) { return p.uid == user; });
}

std::optional<QString> DevServer::brewFormula() const
{
    static const QStringList prefixes{
        QStringLiteral("/opt/homebrew/opt/"), QStringLiteral("/usr/local/opt/"), QStringLiteral("/opt/homebrew/Cellar/"),
        QStringLiteral("/usr/local/Cellar/"), QStringLiteral("/home/linuxbrew/.linuxbrew/opt/"),
        QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/")};
    for (const QString &prefix : prefixes) {
        if (!process.path.startsWith(prefix))
            continue;
        const QStringList parts = process.path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            return parts.first();
    }
    return std::nullopt;
}

bool DevServer::idle() const
{
    return process.uptime > 3600 && process.cpuSeconds / process.uptime < 0.001;
}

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

namespace {

struct KeyState {
    const QHash<qint32, const ProcInfo *> &index;
    QHash<qint32, QString> memo;
};

QString keyOf(const ProcInfo &p, int depth, KeyState &state)
{
    if (auto it = state.memo.constFind(p.pid); it != state.memo.constEnd())
        return it.value();
    QString key;
    const qsizetype inner = p.path.indexOf(QLatin1String(".app/"));
    if (inner >= 0) {
        key = p.path.left(inner) + QLatin1String(".app");
    } else if (p.path.endsWith(QLatin1String(".app"))) {
        key = p.path;
    } else if (!p.appId.isEmpty()) {
        key = QStringLiteral("app:") + p.appId;
    } else {
        const ProcInfo *parent = state.index.value(p.ppid);
        if (depth < 30 && p.ppid >= 2 && parent && parent->pid != p.pid) {
            const QString parentKey = keyOf(*parent, depth + 1, state);
            if (isApplicationKey(parentKey))
                key = parentKey;
        }
        if (key.isEmpty()) {
            if (startsWithAny(p.path, systemPrefixes()) || startsWithAny(p.path, linuxSystemPrefixes()) || p.uid == 0
                || p.kernelThread)
                key = QStringLiteral("system");
            else
                key = QStringLiteral("proc:") + lastComponent(p.path);
        }
    }
    state.memo.insert(p.pid, key);
    return key;
}

QMutex namesMutex;
QHash<QString, AppEntry> &namesCache()
{
    static QHash<QString, AppEntry> names;
    return names;
}

// Name= of the [Desktop Entry] group of a desktop file, "" when none.
QString desktopName(const QString &file)
{
    const QByteArray text = readSmallFile(file);
    bool inEntry = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.startsWith("Name="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return {};
}

} // namespace

AppEntry appEntry(const QString &key, const QString &firstMemberPath)
{
    {
        QMutexLocker lock(&namesMutex);
        if (auto it = namesCache().constFind(key); it != namesCache().constEnd())
            return it.value();
    }
    AppEntry entry;
    if (key.startsWith(QLatin1String("app:"))) {
        const QString id = key.mid(4);
        const bool snap = id.startsWith(QLatin1String("snap."));
        const QString desktopId = snap ? id.mid(5) + QLatin1Char('_') + id.mid(5) : id;
        entry.desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId + QStringLiteral(".desktop"));
        if (!entry.desktopFile.isEmpty())
            entry.name = desktopName(entry.desktopFile);
        if (entry.name.isEmpty())
            entry.name = snap ? id.mid(5) : lastComponent(QString(id).replace(QLatin1Char('.'), QLatin1Char('/')));
        if (entry.name.isEmpty())
            entry.name = lastComponent(firstMemberPath);
    } else {
        entry.name = lastComponent(key);
        entry.name.remove(QLatin1String(".app"));
    }
    QMutexLocker lock(&namesMutex);
    namesCache().insert(key, entry);
    return entry;
}

QList<AppGroup> groups(const QList<ProcInfo> &procs)
{
    QHash<qint32, const ProcInfo *> index;
    index.reserve(procs.size());
    for (const ProcInfo &p : procs)
        if (!index.contains(p.pid))
            index.insert(p.pid, &p);
    KeyState state{index, {}};
    state.memo.reserve(procs.size());

    QList<AppGroup> out;
    QHash<QString, qsizetype> byKey;
    for (const ProcInfo &p : procs) {
        const QString key = keyOf(p, 0, state);
        auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            AppGroup g;
            g.id = key;
            if (key.endsWith(QLatin1String(".app")))
                g.appURL = QUrl::fromLocalFile(key);
            if (key == QLatin1String("system")) {
                g.name = QStringLiteral("macOS (sistema)");
            } else if (!isApplicationKey(key)) {
                g.name = lastComponent(p.path);
            } else {
                const AppEntry entry = appEntry(key, p.path);
                g.name = entry.name;
                // The desktop's own entry stands for the bundle: its icon and name.
                if (!entry.desktopFile.isEmpty() && !g.appURL)
                    g.appURL = QUrl::fromLocalFile(entry.desktopFile);
            }
            it = byKey.insert(key, out.size());
            out.append(std::move(g));
        }
        out[it.value()].processes.append(p);
    }
    for (AppGroup &g : out)
        std::stable_sort(g.processes.begin(), g.processes.end(),
                         [](const ProcInfo &a, const ProcInfo &b) { return a.memory > b.memory; });
    QList<std::pair<qint64, qsizetype>> totals;
    totals.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i)
        totals.append({out[i].totalMemory(), i});
    std::stable_sort(totals.begin(), totals.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<AppGroup> sorted;
    sorted.reserve(out.size());
    for (const auto &t : totals)
        sorted.append(std::move(out[t.second]));
    return sorted;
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

QMap<qint32, QList<int>> parseLsofPorts(const QString &output)
{
    QMap<qint32, QList<int>> ports;
    qint32 current = 0;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('p'))) {
            bool ok = false;
            const qint32 pid = line.mid(1).toInt(&ok);
            current = ok ? pid : 0;
        } else if (line.startsWith(QLatin1Char('n'))) {
            const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString tail = line.mid(colon + 1);
            bool ok = false;
            const int port = tail.toInt(&ok);
            if (!ok || tail.isEmpty() || !std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isDigit(); }))
                continue;
            QList<int> &list = ports[current];
            if (!list.contains(port))
                list.insert(std::lower_bound(list.begin(), list.end(), port), port);
        }
    }
    return ports;
}

QHash<quint64, int> parseListeningSockets(std::string_view text)
{
    QHash<quint64, int> sockets;
    std::size_t pos = 0;
    std::string_view line;
    nextLine(text, pos, line); // header
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        std::string_view f[10];
        for (auto &x : f)
            x = nextField(line, p);
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        if (f[3] != "0A")
            continue;
        const std::size_t colon = f[1].rfind(':');
        unsigned long long inode = 0;
        if (colon == std::string_view::npos || !toU64(f[9], inode))
            continue;
        bool ok = false;
        const int port = QByteArray(f[1].data() + colon + 1, qsizetype(f[1].size() - colon - 1)).toInt(&ok, 16);
        if (ok)
            sockets.insert(inode, port);
    }
    return sockets;
}

namespace {

// The ports of the listening sockets among a process's descriptors: one
// readlink per descriptor into a stack buffer, since every 15th pass walks
// the descriptors of all the user's processes.
QList<int> listeningPorts(const QByteArray &fdFolder, const QHash<quint64, int> &listening)
{
    QList<int> ports;
    DIR *dir = ::opendir(fdFolder.constData());
    if (!dir)
        return ports;
    const int dirFd = ::dirfd(dir);
    char target[64];
    while (const dirent *entry = ::readdir(dir)) {
        const ssize_t n = ::readlinkat(dirFd, entry->d_name, target, sizeof target - 1);
        constexpr std::string_view prefix = "socket:[";
        if (n <= ssize_t(prefix.size()) + 1 || std::string_view(target, prefix.size()) != prefix)
            continue;
        unsigned long long inode = 0;
        if (!toU64(std::string_view(target + prefix.size(), size_t(n) - prefix.size() - 1), inode))
            continue;
        const auto it = listening.constFind(inode);
        if (it != listening.constEnd() && !ports.contains(it.value()))
            ports.append(it.value());
    }
    ::closedir(dir);
    std::sort(ports.begin(), ports.end());
    return ports;
}

} // namespace

QList<DevServer> devServers(const QList<ProcInfo> &procs, const SystemRoots &roots)
{
    QHash<quint64, int> listening = parseListeningSockets(std::string_view(readSmallFile(roots.proc + QStringLiteral("/net/tcp"))));
    listening.insert(parseListeningSockets(std::string_view(readSmallFile(roots.proc + QStringLiteral("/net/tcp6")))));
    if (listening.isEmpty())
        return {};

    const uid_t user = ::getuid();
    const QString home = QDir::cleanPath(Locations::home());
    QSet<qint32> seen;
    QList<DevServer> out;
    for (const ProcInfo &p : procs) {
        if (seen.contains(p.pid))
            continue;
        seen.insert(p.pid);
        // "/usr/bin/" holds the system's own tools there, but the packaged
        // interpreters servers run on here (python3, node): only the other
        // system folders rule a process out.
        if (p.uid != user || p.path.contains(QLatin1String(".app/")) || p.path.endsWith(QLatin1String(".app"))
            || (startsWithAny(p.path, systemPrefixes()) && !p.path.startsWith(QLatin1String("/usr/bin/")))
            || startsWithAny(p.path, linuxSystemPrefixes()))
            continue;
        const QString base = roots.proc + QLatin1Char('/') + QString::number(p.pid);
        const QList<int> ports = listeningPorts(QFile::encodeName(base + QStringLiteral("/fd")), listening);
        if (ports.isEmpty())
            continue;

        DevServer s;
        s.process = p;
        s.ports = ports;
        const QString cwd = QFileInfo(base + QStringLiteral("/cwd")).symLinkTarget();
        if (!cwd.isEmpty() && cwd != QLatin1String("/") && QDir::cleanPath(cwd) != home)
            s.folder = cwd;
        QByteArray cmdline = readSmallFile(base + QStringLiteral("/cmdline"));
        cmdline.replace('\0', ' ');
        s.command = QString::fromUtf8(cmdline).trimmed();
        s.project = lastComponent(s.folder.value_or(p.path));
        if (s.command.isEmpty())
            s.command = lastComponent(p.path);
        if (const auto formula = s.brewFormula()) {
            s.project = *formula;
            s.folder.reset();
        }
        out.append(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const DevServer &a, const DevServer &b) {
        if (a.idle() != b.idle())
            return a.idle();
        return a.ports.first() < b.ports.first();
    });
    return out;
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

namespace {

int pidfdOpen(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfdSignal(int fd, int sig) { return int(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0)); }
bool exited(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

struct Stopping {
    int fd = -1;
    int probes = 0;
    QPointer<QObject> context;
    std::function<void()> done;
    ~Stopping()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void probe(const std::shared_ptr<Stopping> &s)
{
    Clock::current().after(200, s->context, [s] {
        ++s->probes;
        if (exited(s->fd)) {
            s->done();
            return;
        }
        if (s->probes >= 15) {
            pidfdSignal(s->fd, SIGKILL);
            s->done();
            return;
        }
        probe(s);
    });
}

QStringList &brewPrograms()
{
    static QStringList programs{QStringLiteral("/opt/homebrew/bin/brew"), QStringLiteral("/usr/local/bin/brew"),
                                QStringLiteral("/home/linuxbrew/.linuxbrew/bin/brew")};
    return programs;
}

} // namespace

bool signalListed(const ProcInfo &p, int signal, const SystemRoots &roots)
{
    if (p.pid <= 1)
        return false;
    const int fd = pidfdOpen(pid_t(p.pid));
    if (fd < 0)
        return false;
    const bool sent = sameProcess(p, roots) && pidfdSignal(fd, signal) == 0;
    ::close(fd);
    return sent;
}

void stop(const ProcInfo &p, QObject *context, std::function<void()> done, const SystemRoots &roots)
{
    auto s = std::make_shared<Stopping>();
    s->context = context;
    s->done = done ? std::move(done) : [] {};
    // The pidfd is taken before the check, so the process checked is the one
    // every later signal reaches, whatever happens to the pid meanwhile.
    if (p.pid > 1)
        s->fd = pidfdOpen(pid_t(p.pid));
    if (s->fd < 0 || !sameProcess(p, roots) || pidfdSignal(s->fd, SIGTERM) != 0) {
        Clock::current().after(0, context, [s] { s->done(); });
        return;
    }
    probe(s);
}

void stopBrewService(const QString &formula)
{
    for (const QString &brew : brewPrograms()) {
        if (QFileInfo(brew).isFile()) {
            Trash::run(brew, {QStringLiteral("services"), QStringLiteral("stop"), formula});
            return;
        }
    }
}

void setBrewPrograms(const QStringList &programs)
{
    brewPrograms() = programs;
}

} // namespace ProcessScanner
