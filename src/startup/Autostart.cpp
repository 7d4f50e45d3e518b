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

// A command line is a few kilobytes at most; the interpreter's options and
// its script come first.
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

// How an interpreter's command line names the script it runs: the first
// word after its options, where some options take the next word as their
// value and others give the code itself, so that no script follows.
struct Grammar {
    QByteArrayList names;
    // Short options (letters, alone or grouped as in "-eu") with a value
    // of their own, attached or as the next word.
    QByteArray valued;
    // Short options after which the code comes from the command line or
    // from the standard input.
    QByteArray code;
    QByteArrayList longValued;
    QByteArrayList longCode;
    // The short option whose value is the script ("php -f x.php").
    char scriptOption = 0;
    // A shell also turns options off with "+" ("+o posix").
    bool plusOptions = false;
};

const Grammar *grammarOf(const QByteArray &executable)
{
    static const Grammar grammars[] = {
        {{"sh", "bash", "dash", "zsh", "ksh", "mksh"}, "oO", "cs", {"--rcfile", "--init-file"}, {}, 0, true},
        {{"fish"}, "Cdof", "c", {"--init-command", "--debug", "--debug-output", "--features"}, {"--command"}},
        {{"python"}, "WX", "cm", {"--check-hash-based-pycs"}, {}},
        {{"perl"}, "IMm", "eE", {}, {}},
        {{"ruby"}, "ICrE", "e", {}, {}},
        {{"node", "nodejs"}, "rC", "ep",
         {"--require", "--import", "--loader", "--experimental-loader", "--conditions"}, {"--eval", "--print"}},
        {{"lua"}, "el", "", {}, {}},
        {{"php"}, "cdz", "r", {}, {}, 'f'},
        {{"tclsh"}, "", "", {}, {}},
        {{"gjs"}, "I", "c", {"--include-path"}, {"--command"}},
    };
    // Whatever version its name carries ("python3.11", "perl5.36.0").
    QByteArray name = executable.mid(executable.lastIndexOf('/') + 1);
    while (!name.isEmpty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
        name.chop(1);
    for (const Grammar &g : grammars) {
        if (g.names.contains(name))
            return &g;
    }
    return nullptr;
}

// The script an interpreter's words name, as written; empty when it runs
// code given on its command line or read from its standard input.
QByteArray scriptIn(const QByteArrayList &argv, const Grammar &g)
{
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QByteArray &word = argv[i];
        if (word == "--")
            return i + 1 < argv.size() ? argv[i + 1] : QByteArray();
        if (word == "-")
            return {};
        if (word.startsWith("--")) {
            const QByteArray name = word.left(word.indexOf('='));
            if (g.longCode.contains(name))
                return {};
            if (!word.contains('=') && g.longValued.contains(name))
                ++i;
            continue;
        }
        if (!word.startsWith('-') && !(g.plusOptions && word.startsWith('+')))
            return word;
        for (qsizetype at = 1; at < word.size(); ++at) {
            const char letter = word[at];
            if (g.scriptOption && letter == g.scriptOption)
                return at + 1 < word.size() ? word.mid(at + 1) : i + 1 < argv.size() ? argv[i + 1] : QByteArray();
            if (g.code.contains(letter))
                return {};
            if (g.valued.contains(letter)) {
                if (at + 1 == word.size())
                    ++i;
                break;
            }
        }
    }
    return {};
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
        // A shell or another interpreter runs the script its command line
        // names, after its options; a relative path is relative to its
        // working folder. Any other program given a path ("tail -f
        // <program>") does not run it.
        const Grammar *grammar = grammarOf(p.executable);
        if (!grammar)
            continue;
        QByteArray script = scriptIn(table.arguments(p.pid, maxCommandLine), *grammar);
        if (script.isEmpty())
            continue;
        if (!script.startsWith('/')) {
            const QByteArray folder = table.workingFolder(p.pid);
            if (!folder.startsWith('/'))
                continue;
            script = folder + '/' + script;
        }
        const QString path = canonical(QFile::decodeName(script));
        if (!path.isEmpty())
            programs << path;
    }
    return programs;
}

} // namespace Autostart
