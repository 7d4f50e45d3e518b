/*
 * Turns the text of a process's cgroup file into the name of its systemd unit, then judges units
 * by the spelling of that name alone. Reading from a pid opens the process's folder and hands the
 * text to the same parser a caller can use directly. Any failure on that path ends as an empty
 * string, which in turn counts as indistinct. The autostart test escapes the id first, because
 * unit names hold it in that form.
 */
#include "ProcessUnit.h"

#include "FileDescriptor.h"
#include "RegularFile.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>

namespace {

// The path of the line of `cgroup` whose hierarchy part ("0:" and the
// controllers up to the second ":") is `prefix`; empty when none.
std::string_view pathAfter(std::string_view cgroup, std::string_view prefix)
{
    std::size_t at = 0;
    while (at < cgroup.size()) {
        std::size_t end = cgroup.find('\n', at);
        if (end == std::string_view::npos)
            end = cgroup.size();
        const std::string_view line = cgroup.substr(at, end - at);
        // A line with nothing after the prefix is passed over, while "0::/" matches and gives "/".
        if (line.size() > prefix.size() && line.substr(0, prefix.size()) == prefix)
            return line.substr(prefix.size());
        at = end + 1;
    }
    return {};
}

} // namespace

namespace ProcessUnit {

QString of(std::string_view cgroup)
{
    std::string_view path = pathAfter(cgroup, "0::");
    if (path.empty()) {
        // Without the unified hierarchy, systemd keeps its own.
        const std::size_t named = cgroup.find(":name=systemd:");
        if (named != std::string_view::npos) {
            // 14 is the length of ":name=systemd:", so "1:name=systemd:/a/b.service" gives
            // "/a/b.service".
            const std::size_t start = named + 14;
            const std::size_t end = cgroup.find('\n', start);
            path = cgroup.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        }
    }
    while (!path.empty() && (path.back() == '\0' || path.back() == '\r'))
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return QString::fromUtf8(path.data() + slash + 1, qsizetype(path.size() - slash - 1));
}

QString read(const QString &procRoot, qint32 pid)
{
    const QByteArray folder = QFile::encodeName(procRoot) + '/' + QByteArray::number(pid);
    // Reading relative to this descriptor ties the text to the process whose folder was opened,
    // even if the pid is given to another meanwhile.
    const FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir)
        return {};
    char buffer[4096];
    const long length = RegularFile::readAt(dir.get(), "cgroup", buffer, sizeof buffer);
    return length > 0 ? of(std::string_view(buffer, std::size_t(length))) : QString();
}

bool indistinct(const QString &unit)
{
    return unit.isEmpty() || unit.endsWith(QLatin1String(".slice"))
           || (unit.startsWith(QLatin1String("session-")) && unit.endsWith(QLatin1String(".scope")));
}

QString escape(const QByteArray &name)
{
    QString escaped;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A dot is plain except in first place: ".a-b" becomes "\x2ea\x2db".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':'
                           || c == '_' || (c == '.' && i > 0);
        // Going through uchar keeps bytes above 0x7f at two hex digits where char is signed.
        if (c == '/')
            escaped += QLatin1Char('-');
        else if (plain)
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

bool startedFor(const QString &unit, const QByteArray &id)
{
    // An empty id would otherwise match "app-@autostart.service".
    if (id.isEmpty())
        return false;
    const QString escaped = escape(id);
    if (unit == QStringLiteral("app-") + escaped + QStringLiteral("@autostart.service"))
        return true;
    if (!unit.startsWith(QLatin1String("app-")) || !unit.endsWith(QLatin1String(".scope")))
        return false;
    // The launcher and the random part hold no "-" either: the pieces
    // between the dashes are [launcher,] id, random.
    const QStringList parts = unit.mid(4, unit.size() - 4 - 6).split(QLatin1Char('-'));
    if (parts.size() < 2 || parts.size() > 3 || parts.contains(QString()))
        return false;
    // The id is second from the end in both forms: "app-gnome-foo-12.scope" splits into gnome,
    // foo, 12 and gives foo.
    return parts[parts.size() - 2] == escaped;
}

} // namespace ProcessUnit
