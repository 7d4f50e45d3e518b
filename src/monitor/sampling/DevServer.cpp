/*
 * Finds the user's programs that listen on a TCP port and describes them as servers. devServers()
 * maps socket inodes to ports from the kernel's two TCP tables, matches them with the sockets a
 * process holds open, and fills in folder, project and command for those that match. A path below
 * Homebrew marks a brew service, which brewFormula() names and stopBrewService() stops by that
 * name. The places where brew is looked for sit in one static list that setBrewPrograms()
 * replaces.
 */
#include "DevServer.h"

#include "Locations.h"
#include "NativePath.h"
#include "ProcFile.h"
#include "Process.h"
#include "ProcessPaths.h"
#include "ProcessScanner.h"
#include "ProcessTable.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <unistd.h>

using namespace ProcessPaths;
using namespace ProcText;

namespace {

QStringList &brewPrograms()
{
    static QStringList programs{QStringLiteral("/opt/homebrew/bin/brew"), QStringLiteral("/usr/local/bin/brew"),
                                QStringLiteral("/home/linuxbrew/.linuxbrew/bin/brew")};
    return programs;
}

// A formula's name as Homebrew names one: an ASCII letter or digit, then
// letters, digits and "+-_.@" ("postgresql@16", "gtk+3"). The one check
// before a name goes to brew, which reads "--all" as every service.
bool isFormulaName(const QString &name)
{
    const auto plain = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    return !name.isEmpty() && plain(name.front()) && std::all_of(name.cbegin(), name.cend(), [&](QChar c) {
        return plain(c) || c == u'+' || c == u'-' || c == u'_' || c == u'.' || c == u'@';
    });
}

} // namespace

// The first folder below the prefix is the name:
// "/opt/homebrew/Cellar/postgresql@16/16.2/bin/postgres" gives "postgresql@16".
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
        if (!parts.isEmpty() && isFormulaName(parts.first()))
            return parts.first();
    }
    return std::nullopt;
}

bool DevServer::idle() const
{
    // Uptime is tested first, so the division never meets zero. Two hours with 5 s of CPU is
    // 0.0007 and idle; with 8 s it is 0.0011 and not.
    return process.uptime > 3600 && process.cpuSeconds / process.uptime < 0.001;
}

namespace ProcessScanner {

// Sockets are keyed by inode because that is how a process's open sockets are identified too. "0A"
// is the kernel's listening state. A line whose port or inode can't be read is passed over.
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
        // The port is written in hex after the last colon: "0100007F:1F90" gives 8080.
        const int port = QByteArray(f[1].data() + colon + 1, qsizetype(f[1].size() - colon - 1)).toInt(&ok, 16);
        if (ok)
            sockets.insert(inode, port);
    }
    return sockets;
}

namespace {

// The ports of the listening sockets among a process's sockets.
QList<int> listeningPorts(const QList<quint64> &sockets, const QHash<quint64, int> &listening)
{
    QList<int> ports;
    for (quint64 inode : sockets) {
        const auto it = listening.constFind(inode);
        // A server listening on both IPv4 and IPv6 can hold two sockets with the same port, which
        // is listed once.
        if (it != listening.constEnd() && !ports.contains(it.value()))
            ports.append(it.value());
    }
    // devServers() takes the first port as the lowest when it orders the servers.
    std::sort(ports.begin(), ports.end());
    return ports;
}

} // namespace

QList<DevServer> devServers(const QList<ProcInfo> &procs, const SystemRoots &roots)
{
    // The text is parsed within the expression that reads it, since the view doesn't own it.
    QHash<quint64, int> listening = parseListeningSockets(std::string_view(RegularFile::kernelFile(roots.proc + QStringLiteral("/net/tcp"))));
    listening.insert(parseListeningSockets(std::string_view(RegularFile::kernelFile(roots.proc + QStringLiteral("/net/tcp6")))));
    if (listening.isEmpty())
        return {};

    const uid_t user = ::getuid();
    const QByteArray home = NativePath::clean(QFile::encodeName(Locations::home()));
    const ProcessTable table(roots.proc);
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
        const QList<int> ports = listeningPorts(table.socketInodes(p.pid), listening);
        // Past this point ports is never empty, which ports.first() in the final sort relies on.
        if (ports.isEmpty())
            continue;

        DevServer s;
        s.process = p;
        s.ports = ports;
        // Kept as its bytes: the folder button hands the file manager that
        // very folder.
        const ProcessTable::Folder cwd = table.workingFolder(p.pid);
        // The root and the home folder don't name a project, so the program's own name is used for
        // those.
        const bool named = !cwd.path.isEmpty() && cwd.path != "/" && NativePath::clean(cwd.path) != home;
        if (named && !cwd.deleted)
            s.folder = cwd.path;
        s.folderDeleted = named && cwd.deleted;
        s.command = QString::fromUtf8(table.arguments(p.pid).join(' ')).trimmed();
        s.project = lastComponent(named ? QFile::decodeName(cwd.path) : p.path);
        if (s.command.isEmpty())
            s.command = lastComponent(p.path);
        // A brew service is known by its formula, so the folder found above is withdrawn and the
        // project renamed.
        if (const auto formula = s.brewFormula()) {
            s.project = *formula;
            s.folder.reset();
            s.folderDeleted = false;
        }
        out.append(std::move(s));
    }
    // Idle servers come first, and within each half the lowest port leads.
    std::stable_sort(out.begin(), out.end(), [](const DevServer &a, const DevServer &b) {
        if (a.idle() != b.idle())
            return a.idle();
        return a.ports.first() < b.ports.first();
    });
    return out;
}

std::optional<BrewFailure> stopBrewService(const QString &formula)
{
    // The first brew that exists decides, whatever its outcome; later ones aren't tried. An empty
    // result means brew ended with exit code 0. The name goes to brew as given, so hand in one
    // from brewFormula().
    for (const QString &brew : brewPrograms()) {
        if (!QFileInfo(brew).isFile())
            continue;
        // A service may take its time to stop; a brew that hangs is ended
        // with its children.
        constexpr std::chrono::minutes timeout{2};
        const Process::Result result =
            Process::run(brew, {QStringLiteral("services"), QStringLiteral("stop"), formula}, {.timeout = timeout});
        if (!result.started)
            return BrewFailure::missing;
        if (result.timedOut)
            return BrewFailure::timedOut;
        if (result.exitCode != 0)
            return BrewFailure::failed;
        return std::nullopt;
    }
    return BrewFailure::missing;
}

void setBrewPrograms(const QStringList &programs)
{
    brewPrograms() = programs;
}

} // namespace ProcessScanner
