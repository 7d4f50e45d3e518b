#include "Autostart.h"

#include "DesktopEntry.h"
#include "Locations.h"
#include "ProcessTable.h"
#include "ProcessUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
    // A script named without a folder and missing from the working folder
    // is looked for on PATH (bash does; dash does not).
    bool scriptOnPath = false;
};

const Grammar *grammarOf(const QByteArray &executable)
{
    static const Grammar grammars[] = {
        {{"sh", "dash", "zsh", "ksh", "mksh"}, "oO", "cs", {"--rcfile", "--init-file"}, {}, 0, true},
        {{"bash"}, "oO", "cs", {"--rcfile", "--init-file"}, {}, 0, true, true},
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

// The script an interpreter runs for the words `words()` gives; nullopt
// when `executable` is no interpreter known here, "" when it runs no
// script. The one reading of both sides: a process and an entry's Exec.
template <typename Words>
std::optional<QByteArray> scriptOf(const QByteArray &executable, Words words)
{
    const Grammar *grammar = grammarOf(executable);
    if (!grammar)
        return std::nullopt;
    return scriptIn(words(), *grammar);
}

// Where `executable` finds the relative `script` it was given, working in
// `folder`: there, or on PATH for an interpreter that looks there.
QByteArray scriptPath(const QByteArray &executable, const QByteArray &folder, const QByteArray &script)
{
    const QByteArray inFolder = (folder.endsWith('/') ? folder : folder + '/') + script;
    const Grammar *grammar = grammarOf(executable);
    if (!grammar || !grammar->scriptOnPath || script.contains('/') || QFileInfo::exists(QFile::decodeName(inFolder)))
        return inFolder;
    for (const QByteArray &dir : qgetenv("PATH").split(':')) {
        const QByteArray candidate = dir + '/' + script;
        if (dir.startsWith('/') && QFileInfo(QFile::decodeName(candidate)).isFile())
            return candidate;
    }
    return inFolder;
}

// A field code of an Exec line ("%f", "%U"...): the launcher puts files
// or names there, and nothing when it starts the entry at log-in.
bool fieldCode(const QString &word)
{
    return word.size() == 2 && word.at(0) == QLatin1Char('%') && QStringView(u"fFuUdDnNickvm").contains(word.at(1));
}

// The words `env` starts its program with (`words` begins with env): its
// options and settings (NAME=value) passed over, "-S" split at its blanks,
// and "-C" moving `folder`.
QStringList afterEnv(QStringList words, QString &folder)
{
    qsizetype i = 1;
    // What an option that takes a value does with it, before the next word.
    const auto take = [&](QStringView option, const QString &value) {
        if (option == u"C" || option == u"--chdir")
            folder = QDir(folder).absoluteFilePath(value);
        else if (option == u"S" || option == u"--split-string")
            words = words.mid(0, i + 1) + value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                    + words.mid(i + 1);
    };
    for (; i < words.size(); ++i) {
        const QString word = words[i];
        if (word == QLatin1String("--")) {
            ++i;
            break;
        }
        if (word.startsWith(QLatin1String("--"))) {
            const qsizetype equals = word.indexOf(QLatin1Char('='));
            const QString name = word.left(equals);
            const bool valued = name == QLatin1String("--unset") || name == QLatin1String("--chdir")
                                || name == QLatin1String("--split-string");
            QString value = equals >= 0 ? word.mid(equals + 1) : QString();
            if (valued && equals < 0 && i + 1 < words.size())
                value = words[++i];
            take(name, value);
            continue;
        }
        if (word == QLatin1String("-"))
            continue;
        if (!word.startsWith(QLatin1Char('-')))
            break;
        for (qsizetype at = 1; at < word.size(); ++at) {
            const QChar letter = word.at(at);
            if (letter != QLatin1Char('u') && letter != QLatin1Char('C') && letter != QLatin1Char('S'))
                continue;
            const QString value = at + 1 < word.size() ? word.mid(at + 1) : i + 1 < words.size() ? words[++i] : QString();
            take(QStringView(&letter, 1), value);
            break;
        }
    }
    while (i < words.size() && words[i].contains(QLatin1Char('=')))
        ++i;
    return words.mid(i);
}

} // namespace

namespace Autostart {

Context currentContext(const QString &proc)
{
    return {qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts),
            runningPrograms(proc), processUnits(proc)};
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

Command commandOf(const QString &exec, const QString &folder)
{
    QStringList words = DesktopEntry::words(exec);
    words.removeIf(fieldCode);
    return commandOf(std::move(words), folder);
}

Command commandOf(QStringList words, const QString &folder)
{
    QString dir = folder;
    while (!words.isEmpty() && QFileInfo(words.first()).fileName() == QLatin1String("env"))
        words = afterEnv(words, dir);
    if (words.isEmpty() || words.first().isEmpty())
        return {};
    const QString program = words.first();
    const QByteArray executable = QFile::encodeName(resolve(program).value_or(program));
    const std::optional<QByteArray> script = scriptOf(executable, [&words] {
        QByteArrayList bytes;
        for (const QString &word : std::as_const(words))
            bytes << QFile::encodeName(word);
        return bytes;
    });
    if (!script)
        return {program, true};
    if (script->isEmpty())
        return {program, false};
    const QString path = QFile::decodeName(*script);
    if (QDir::isAbsolutePath(path))
        return {path, true, true};
    if (!QDir::isAbsolutePath(dir))
        return {program, false};
    return {QFile::decodeName(scriptPath(executable, QFile::encodeName(dir), *script)), true, true};
}

QHash<QString, QList<ProcessIdentity>> runningPrograms(const QString &proc)
{
    QHash<QString, QList<ProcessIdentity>> programs;
    const uid_t me = ::getuid();
    ProcessTable table(proc);
    for (const ProcessEntry &p : table.list()) {
        if (p.uid != me || p.kernelThread)
            continue;
        const QString exe = p.executable.isEmpty() ? QString() : canonical(QFile::decodeName(p.executable));
        if (!exe.isEmpty())
            programs[exe] << ProcessIdentity::of(p);
        // A shell or another interpreter runs the script its command line
        // names, after its options; a relative path is relative to its
        // working folder. Any other program given a path ("tail -f
        // <program>") does not run it.
        QByteArray script = scriptOf(p.executable, [&] { return table.arguments(p.pid, maxCommandLine); })
                                .value_or(QByteArray());
        if (script.isEmpty())
            continue;
        if (!script.startsWith('/')) {
            const ProcessTable::Folder folder = table.workingFolder(p.pid);
            if (folder.deleted || !folder.path.startsWith('/'))
                continue;
            script = scriptPath(p.executable, folder.path, script);
        }
        const QString path = canonical(QFile::decodeName(script));
        if (!path.isEmpty())
            programs[path] << ProcessIdentity::of(p);
    }
    return programs;
}

QHash<QString, QList<ProcessIdentity>> processUnits(const QString &proc)
{
    QHash<QString, QList<ProcessIdentity>> units;
    const uid_t me = ::getuid();
    ProcessTable table(proc);
    for (const ProcessEntry &p : table.list()) {
        if (p.uid == me && !p.kernelThread)
            units[ProcessUnit::read(proc, p.pid)] << ProcessIdentity::of(p);
    }
    return units;
}

} // namespace Autostart
