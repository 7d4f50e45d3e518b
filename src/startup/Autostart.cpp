#include "Autostart.h"

#include "Locations.h"
#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <cctype>

namespace {

// A command line is a few kilobytes at most; the first two words are enough.
constexpr qint64 maxCommandLine = 64 * 1024;

// The items of a desktop-entry list ("GNOME;KDE;").
QStringList listOf(const QString &value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool anyIn(const QStringList &names, const QStringList &list)
{
    for (const QString &name : names) {
        if (list.contains(name))
            return true;
    }
    return false;
}

bool executable(const QString &path)
{
    return access(QFile::encodeName(path).constData(), X_OK) == 0 && QFileInfo(path).isFile();
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Whether a program runs scripts: a shell or a language's interpreter,
// whatever version its name carries ("python3.11", "perl5.36.0").
bool isInterpreter(const QByteArray &executable)
{
    static const QByteArrayList names{"sh",  "bash", "dash", "zsh",  "ksh",   "mksh", "fish", "python",
                                      "node", "nodejs", "perl", "ruby", "lua", "php",  "tclsh", "gjs"};
    QByteArray name = executable.mid(executable.lastIndexOf('/') + 1);
    while (!name.isEmpty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
        name.chop(1);
    return names.contains(name);
}

} // namespace

namespace Autostart {

Context currentContext(const QString &proc)
{
    return {qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts),
            runningPrograms(proc)};
}

QStringList folders()
{
    QStringList result{Locations::config() + QStringLiteral("/autostart")};
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    for (const QString &dir : std::as_const(dirs)) {
        // A relative value is invalid by the XDG rules and ignored.
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString folder = Locations::system(QDir::cleanPath(dir)) + QStringLiteral("/autostart");
        if (!result.contains(folder))
            result << folder;
    }
    return result;
}

bool starts(const QHash<QString, QString> &entry, const QStringList &desktops)
{
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    if (entry.contains(QStringLiteral("OnlyShowIn")) && !anyIn(desktops, listOf(entry.value(QStringLiteral("OnlyShowIn")))))
        return false;
    if (anyIn(desktops, listOf(entry.value(QStringLiteral("NotShowIn")))))
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (tryExec.isEmpty())
        return true;
    return QDir::isAbsolutePath(tryExec) ? executable(tryExec) : !QStandardPaths::findExecutable(tryExec).isEmpty();
}

std::optional<QString> resolve(const QString &program)
{
    const QString found = QDir::isAbsolutePath(program) ? program
                          : program.contains(QLatin1Char('/')) ? QString()
                                                               : QStandardPaths::findExecutable(program);
    const QString path = found.isEmpty() ? QString() : canonical(found);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

QSet<QString> runningPrograms(const QString &proc)
{
    QSet<QString> programs;
    const uid_t me = ::getuid();
    ProcessTable table(proc);
    for (const ProcessEntry &p : table.list()) {
        if (p.uid != me || p.kernelThread)
            continue;
        const QString exe = p.executable.isEmpty() ? QString() : canonical(QFile::decodeName(p.executable));
        if (!exe.isEmpty())
            programs << exe;
        // An interpreter started by a script's first line gets the script's
        // path as its first argument. Any other program given a path
        // ("tail -f <program>") does not run it.
        if (!isInterpreter(p.executable))
            continue;
        const QByteArrayList argv = table.arguments(p.pid, maxCommandLine);
        if (argv.size() > 1 && argv[1].startsWith('/')) {
            const QString script = canonical(QFile::decodeName(argv[1]));
            if (!script.isEmpty())
                programs << script;
        }
    }
    return programs;
}

} // namespace Autostart
