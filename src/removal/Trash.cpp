#include "Trash.h"

#include "CandidateCheck.h"
#include "FreedesktopTrash.h"
#include "Locations.h"
#include "Process.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct FullDiskAccessSeam {
    std::mutex mutex;
    std::optional<bool> granted;
};

FullDiskAccessSeam &fullDiskAccessSeam()
{
    static FullDiskAccessSeam s;
    return s;
}

// The shell text goes in on standard input: an argument list passes through
// text, which would lose a name that is not valid UTF-8. pkexec's own
// terminal prompt is turned off: this window has no terminal to show it in,
// so without a desktop agent pkexec says so instead of waiting on one.
int pkexecRun(const QByteArray &shellText)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        qWarning("administrator move: no pkexec on this system");
        return -1;
    }
    const Process::Result run =
        Process::run(pkexec, {QStringLiteral("--disable-internal-agent"), QStringLiteral("/bin/sh")},
                     {.timeout = std::chrono::seconds(Trash::adminTimeoutSeconds), .input = shellText, .maxOutput = 0});
    if (!run.started)
        return -1;
    if (run.timedOut)
        qWarning("administrator move: no answer within %d s, ended", Trash::adminTimeoutSeconds);
    if (!run.exitCode)
        return -2;
    if (*run.exitCode != 0)
        qWarning("administrator move: pkexec answered %d", *run.exitCode);
    return *run.exitCode;
}

// The stand-in for running a privileged script: its shell text through the
// administrator runner.
Trash::AdminOutcome runPrivilegedScript(const QByteArray &source, const Trash::Movers &movers)
{
    const std::optional<QByteArray> shellText = Trash::shellTextOf(source);
    if (!shellText)
        return Trash::AdminOutcome::Failed;
    return Trash::adminOutcomeOf(movers.admin ? movers.admin(*shellText) : pkexecRun(*shellText));
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Whether moving the entry `name` of the open folder `folderFd` needs the
// administrator: the folder is not writable by us, or the entry is another
// account's.
bool needsAdminAt(int folderFd, const QByteArray &name)
{
    if (faccessat(folderFd, ".", W_OK, 0) != 0)
        return true;
    struct stat st {};
    if (fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return st.st_uid != getuid();
}

// The folder holding `path`, opened as the path leads, and the item's name.
FileDescriptor openFolderOf(const QByteArray &path, QByteArray *name)
{
    QByteArray item = path;
    while (item.size() > 1 && item.endsWith('/'))
        item.chop(1);
    const qsizetype slash = item.lastIndexOf('/');
    *name = item.mid(slash + 1);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : item.left(slash);
    return FileDescriptor(TreeWalk::openPath(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Removes what the administrator step made and nothing reached: the
// numbered folders left empty, then the dated folder and its restore entry
// when it is empty too.
void tidyDatedFolder(const QByteArray &name, qsizetype itemCount)
{
    FreedesktopTrash::Folder trash;
    if (FreedesktopTrash::open(FreedesktopTrash::homeTrash(), false, trash) != FreedesktopTrash::State::Usable)
        return;
    const FileDescriptor folder(openat(trash.files.get(), name.constData(), TreeWalk::openFlags));
    if (!folder)
        return;
    for (qsizetype i = 0; i < itemCount; ++i)
        unlinkat(folder.get(), QByteArray::number(i).constData(), AT_REMOVEDIR);
    if (unlinkat(trash.files.get(), name.constData(), AT_REMOVEDIR) == 0)
        unlinkat(trash.info.get(), (name + ".trashinfo").constData(), 0);
}

} // namespace

namespace Trash {

std::optional<MoveError> trashItem(int folderFd, const QByteArray &name, const QByteArray &path, const Movers &movers)
{
    if (movers.item)
        return movers.item(QFile::decodeName(path));
    const FreedesktopTrash::Moved moved = FreedesktopTrash::move(folderFd, name, path);
    if (moved.error == 0)
        return std::nullopt;
    if (moved.unusable)
        return MoveError{moved.error, moved.trash};
    // This system has no guard that refuses to move applications: a refused
    // rename is a matter of file rights (the administrator path), so it
    // reads as EACCES, never as the refusal bloqueadoPeloMacOS looks for.
    return MoveError{moved.error == EPERM ? EACCES : moved.error, {}};
}

Outcome moveAt(int folderFd, const QByteArray &name, const QByteArray &path, MoveError *why, const Movers &movers)
{
    struct stat st {};
    if (fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome::Missing;
    const std::optional<MoveError> error = trashItem(folderFd, name, path, movers);
    if (!error)
        return Outcome::Moved;
    if (why)
        *why = *error;
    // A Trash that may not be used is no matter of the item's rights.
    if (!error->unusableTrash.isEmpty())
        return Outcome::Failed;
    if (bloqueadoPeloMacOS(*error, QFile::decodeName(path)))
        return Outcome::Bloqueado;
    if (needsAdminAt(folderFd, name))
        return Outcome::NeedsAdmin;
    return Outcome::Failed;
}

Outcome moveOne(const QByteArray &path, MoveError *why, const Movers &movers)
{
    QByteArray name;
    const FileDescriptor folder = openFolderOf(path, &name);
    if (!folder)
        return Outcome::Missing;
    return moveAt(folder.get(), name, path, why, movers);
}

void record(Result &result, Outcome outcome, const QString &path)
{
    switch (outcome) {
    case Outcome::Moved: result.moved << path; break;
    case Outcome::NeedsAdmin: result.needsAdmin << path; break;
    case Outcome::Failed: result.failed << path; break;
    case Outcome::Bloqueado: result.bloqueados << path; break;
    case Outcome::Refused: result.failed << path; break;
    case Outcome::Missing: break;
    }
}

Result move(const QStringList &paths, const Movers &movers)
{
    Result result;
    for (const QString &path : paths)
        record(result, moveOne(QFile::encodeName(path), nullptr, movers), path);
    return result;
}

bool needsAdmin(const QString &path)
{
    return needsAdmin(QFile::encodeName(path));
}

bool needsAdmin(const QByteArray &path)
{
    QByteArray name;
    const FileDescriptor folder = openFolderOf(path, &name);
    // A folder we cannot even open is one we cannot write.
    return !folder || needsAdminAt(folder.get(), name);
}

bool bloqueadoPeloMacOS(const MoveError &error, const QString &path)
{
    return QFileInfo(withoutTrailingSlash(path)).suffix() == QLatin1String("app") && error.posixCode == EPERM;
}

AdminResult moveWithAdmin(const QByteArrayList &paths, const Movers &movers)
{
    return moveWithAdmin(paths, QDateTime::currentDateTime(), movers);
}

AdminResult moveWithAdmin(const QByteArrayList &paths, const QDateTime &when, const Movers &movers)
{
    if (paths.isEmpty())
        return {};
    // A dated folder that no earlier move uses, with the entry that lets the
    // desktop's Trash show and restore it: two moves in the same second get
    // two folders.
    const QByteArray base = QFile::encodeName(datedFolderName(when));
    const FreedesktopTrash::Moved folder =
        FreedesktopTrash::makeFolder(base, QFile::encodeName(Locations::home()) + '/' + base, when);
    AdminResult result;
    if (folder.error != 0) {
        qWarning("administrator move: no folder in the Trash %s (%s)", folder.trash.constData(), strerror(folder.error));
        result.outcome = AdminOutcome::Failed;
    } else {
        const QByteArray datedFolder = folder.trash + "/files/" + folder.name;
        result.outcome = runPrivilegedScript(appleScriptSource(adminShellText(paths, datedFolder, getuid())), movers);
    }
    for (const QByteArray &path : paths)
        if (CandidateCheck::stillThere(path))
            result.stayed.append(path);
    // A script that says it did everything while an item is still in place did not.
    if (result.outcome == AdminOutcome::Done && !result.stayed.isEmpty())
        result.outcome = AdminOutcome::Failed;
    if (folder.error == 0)
        tidyDatedFolder(folder.name, paths.size());
    return result;
}

AdminOutcome adminOutcomeOf(int exitStatus)
{
    switch (exitStatus) {
    case 0: return AdminOutcome::Done;
    case 126: return AdminOutcome::Cancelled;
    case 127: case -1: return AdminOutcome::Unavailable;
    default: return AdminOutcome::Failed;
    }
}

Process::Result run(const QString &program, const QStringList &arguments)
{
    // Long enough for a service that takes its time to stop under
    // "systemctl disable --now"; a tool that hangs is ended with its children.
    constexpr std::chrono::minutes timeout{2};
    return Process::run(program, arguments, {.timeout = timeout});
}

void bootoutUserAgent(const QString &path)
{
    // An agent that was not loaded is refused too, so the answer says nothing.
    (void)run(QStringLiteral("/bin/launchctl"),
              {QStringLiteral("bootout"), QStringLiteral("gui/") + QString::number(getuid()), path});
}

bool hasFullDiskAccess()
{
    {
        std::lock_guard lock(fullDiskAccessSeam().mutex);
        if (const std::optional<bool> forced = fullDiskAccessSeam().granted)
            return *forced;
    }
    // VARRELO_ACESSO_TOTAL=0 plays a machine without access, so the first-use
    // screen can be seen waiting.
    return qgetenv("VARRELO_ACESSO_TOTAL") != "0";
}

QString datedFolderName(const QDateTime &when)
{
    return QStringLiteral("Esfrelo ") + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

QByteArray quoted(const QByteArray &text)
{
    QByteArray inner = text;
    inner.replace('\'', "'\\''");
    return '\'' + inner + '\'';
}

QByteArray adminShellText(const QByteArrayList &paths, const QByteArray &datedFolder, uint uid)
{
    const auto folder = [](const char *path) {
        return QFile::encodeName(Locations::system(QString::fromLatin1(path))) + '/';
    };
    const QByteArray daemons = folder("/Library/LaunchDaemons");
    const QByteArray agents = folder("/Library/LaunchAgents");
    const QByteArray systemUnits = folder("/etc/systemd/system");
    const QByteArray userUnits = folder("/etc/systemd/user");
    const QByteArray user = QByteArray::number(uid);
    // Every step runs whatever the one before did; any failed move, or the
    // chown, leaves the status that the runner reports. Nothing is written
    // through a link, and nothing is replaced or copied: each item goes into
    // a numbered folder made new for it, on its own disk, and counts as moved
    // only once it is gone from its place ("mv -n" answers 0 when it skips).
    const QByteArray dated = quoted(datedFolder);
    QByteArrayList commands{"s=0", "[ -d " + dated + " ] && [ ! -L " + dated + " ] || exit 1"};
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray &path = paths[i];
        const QByteArray unit = path.mid(path.lastIndexOf('/') + 1);
        if (path.startsWith(daemons))
            commands << "launchctl bootout system " + quoted(path) + " 2>/dev/null";
        else if (path.startsWith(agents))
            commands << "launchctl bootout gui/" + user + ' ' + quoted(path) + " 2>/dev/null";
        // This system's services stop the systemd way; "--" keeps a unit
        // name from reading as an option.
        else if (path.startsWith(systemUnits) && !path.mid(systemUnits.size()).contains('/'))
            commands << "systemctl disable --now -- " + quoted(unit) + " 2>/dev/null";
        else if (path.startsWith(userUnits) && !path.mid(userUnits.size()).contains('/'))
            commands << "systemctl --global disable -- " + quoted(unit) + " 2>/dev/null";
        const QByteArray target = quoted(datedFolder + '/' + QByteArray::number(i));
        const QByteArray item = quoted(path);
        commands << "mkdir -- " + target + " && [ ! -L " + target + " ] && [ \"$(stat -c %d -- " + item
                        + ")\" = \"$(stat -c %d -- " + target + ")\" ] && mv -n -- " + item + ' ' + target
                        + "/ && [ ! -e " + item + " ] && [ ! -L " + item + " ] || s=1";
    }
    commands << "chown -hR " + user + ' ' + dated + " || s=1";
    commands << "exit $s";
    return commands.join("; ");
}

QByteArray appleScriptSource(const QByteArray &shellText)
{
    QByteArray escaped = shellText;
    escaped.replace('\\', "\\\\");
    escaped.replace('"', "\\\"");
    return "do shell script \"" + escaped + "\" with administrator privileges";
}

std::optional<QByteArray> shellTextOf(const QByteArray &source)
{
    const QByteArray head = "do shell script \"";
    const QByteArray tail = "\" with administrator privileges";
    if (!source.startsWith(head) || !source.endsWith(tail) || source.size() < head.size() + tail.size())
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(source).sliced(head.size(), source.size() - head.size() - tail.size());
    QByteArray text;
    text.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '"')
            return std::nullopt; // an unescaped quote ends the string early
        if (c == '\\') {
            if (++i == body.size())
                return std::nullopt;
            text += body[i];
        } else {
            text += c;
        }
    }
    return text;
}

void setFullDiskAccessOverride(std::optional<bool> granted)
{
    std::lock_guard lock(fullDiskAccessSeam().mutex);
    fullDiskAccessSeam().granted = granted;
}

} // namespace Trash
