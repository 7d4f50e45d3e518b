// GLib names a struct member "signals", which Qt defines as a macro: its
// headers go first.
#include <gio/gio.h>

#include "Trash.h"

#include "CandidateCheck.h"
#include "Locations.h"
#include "Process.h"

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

struct Seams {
    std::mutex mutex;
    std::function<std::optional<Trash::MoveError>(const QString &)> mover;
    std::function<int(const QByteArray &)> adminRunner;
    std::optional<bool> fullDiskAccess;
};

Seams &seams()
{
    static Seams s;
    return s;
}

template <typename T>
T seam(T Seams::*member)
{
    std::lock_guard lock(seams().mutex);
    return seams().*member;
}

// GIO keeps only a coarse error code. This system has no guard that refuses
// to move applications: a permission failure is a matter of file rights (the
// administrator path), so it reads as EACCES, never as the refusal
// bloqueadoPeloMacOS looks for.
int posixCodeOf(const GError *error)
{
    if (error->domain != G_IO_ERROR)
        return 0;
    switch (error->code) {
    case G_IO_ERROR_PERMISSION_DENIED:
        return EACCES;
    case G_IO_ERROR_NOT_FOUND:
        return ENOENT;
    case G_IO_ERROR_NO_SPACE:
        return ENOSPC;
    case G_IO_ERROR_READ_ONLY:
        return EROFS;
    case G_IO_ERROR_BUSY:
        return EBUSY;
    case G_IO_ERROR_FILENAME_TOO_LONG:
        return ENAMETOOLONG;
    case G_IO_ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    default:
        return 0;
    }
}

// The restore entry of an item; its original path, the file system's bytes,
// is percent-encoded.
bool writeTrashInfo(int fd, const QByteArray &originalPath, const QDateTime &when)
{
    const QByteArray text = "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/")
                            + "\nDeletionDate=" + when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1()
                            + "\n";
    return write(fd, text.constData(), size_t(text.size())) == text.size();
}

constexpr qsizetype infoSuffixLength = sizeof(".trashinfo") - 1;

QByteArray lastComponent(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path.mid(path.lastIndexOf('/') + 1);
}

// A name for the Trash side of an item whose own name leaves no room for its
// restore entry's suffix: the start of the name (cut between characters),
// a number that makes it unique, and a short extension kept.
QByteArray shortenedName(const QByteArray &name, int number)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QByteArray();
    const QByteArray tag = "~" + QByteArray::number(number);
    qsizetype keep = NAME_MAX - infoSuffixLength - tag.size() - extension.size();
    // Never end in the middle of a UTF-8 sequence.
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + tag + extension;
}

// Moves an item whose name is too long for a restore entry named after it
// into the home Trash under a shortened unique name, its restore entry
// keeping the whole original path. Only a rename within the same device:
// never a copy.
std::optional<Trash::MoveError> trashUnderShortName(const QByteArray &path)
{
    QByteArray original = path;
    if (!original.startsWith('/'))
        original = QFile::encodeName(QDir::currentPath()) + '/' + original;
    const QByteArray name = lastComponent(original);
    const int files = ::open(QFile::encodeName(Locations::trashFiles()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int info = ::open(QFile::encodeName(Locations::trashInfo()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto done = [files, info](std::optional<Trash::MoveError> answer) {
        if (files >= 0)
            ::close(files);
        if (info >= 0)
            ::close(info);
        return answer;
    };
    struct stat item, trash;
    if (files < 0 || info < 0 || fstat(files, &trash) != 0)
        return done(Trash::MoveError{errno});
    if (lstat(path.constData(), &item) != 0)
        return done(Trash::MoveError{errno});
    if (item.st_dev != trash.st_dev)
        return done(Trash::MoveError{EXDEV});
    for (int number = 1; number < 10000; ++number) {
        const QByteArray entry = shortenedName(name, number);
        const QByteArray infoName = entry + ".trashinfo";
        const int fd = openat(info, infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return done(Trash::MoveError{errno});
        }
        const bool written = writeTrashInfo(fd, original, QDateTime::currentDateTime());
        ::close(fd);
        if (written && renameat2(AT_FDCWD, path.constData(), files, entry.constData(), RENAME_NOREPLACE) == 0)
            return done(std::nullopt);
        const int error = written ? errno : EIO;
        unlinkat(info, infoName.constData(), 0);
        if (error != EEXIST)
            return done(Trash::MoveError{error});
    }
    return done(Trash::MoveError{EEXIST});
}

std::optional<Trash::MoveError> gioTrash(const QByteArray &path)
{
    GFile *file = g_file_new_for_path(path.constData());
    GError *error = nullptr;
    const bool ok = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (ok)
        return std::nullopt;
    const Trash::MoveError failure{posixCodeOf(error)};
    g_error_free(error);
    // The file manager names the restore entry after the item, which a long
    // name leaves no room for.
    if (lastComponent(path).size() + infoSuffixLength > NAME_MAX)
        return trashUnderShortName(path);
    return failure;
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
Trash::AdminOutcome runPrivilegedScript(const QByteArray &source)
{
    const std::optional<QByteArray> shellText = Trash::shellTextOf(source);
    if (!shellText)
        return Trash::AdminOutcome::Failed;
    const auto runner = seam(&Seams::adminRunner);
    return Trash::adminOutcomeOf(runner ? runner(*shellText) : pkexecRun(*shellText));
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// needsAdmin on the file system's bytes.
bool needsAdminAt(const QByteArray &path)
{
    QByteArray item = path;
    while (item.size() > 1 && item.endsWith('/'))
        item.chop(1);
    const qsizetype slash = item.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : item.left(slash);
    if (access(folder.constData(), W_OK) != 0)
        return true;
    struct stat st;
    if (lstat(path.constData(), &st) != 0)
        return false;
    return st.st_uid != getuid();
}

// Claims a dated folder that no earlier move uses, with the entry that lets
// the desktop's Trash show and restore it. Two moves in the same second get
// two folders, so the second never overwrites what the first moved.
QString claimDatedFolder(const QDateTime &when)
{
    const QString files = Locations::trashFiles();
    const QString info = Locations::trashInfo();
    QDir().mkpath(files);
    QDir().mkpath(info);
    const QString base = Trash::datedFolderName(when);
    QString name = base;
    for (int n = 2; n < 10000; ++n) {
        const QByteArray infoPath = QFile::encodeName(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            const QByteArray folder = QFile::encodeName(files + QLatin1Char('/') + name);
            if (mkdir(folder.constData(), 0700) == 0 || errno != EEXIST) {
                if (fd >= 0) {
                    writeTrashInfo(fd, QFile::encodeName(Locations::home() + QLatin1Char('/') + name), when);
                    ::close(fd);
                }
                return files + QLatin1Char('/') + name;
            }
            if (fd >= 0) {
                ::close(fd);
                unlink(infoPath.constData());
            }
        }
        name = base + QLatin1Char(' ') + QString::number(n);
    }
    return files + QLatin1Char('/') + base;
}

// Leaves no empty dated folder behind when nothing reached it.
void tidyDatedFolder(const QString &folder, qsizetype itemCount)
{
    for (qsizetype i = 0; i < itemCount; ++i)
        rmdir(QFile::encodeName(folder + QLatin1Char('/') + QString::number(i)).constData());
    if (rmdir(QFile::encodeName(folder).constData()) == 0) {
        const QString name = QFileInfo(folder).fileName();
        QFile::remove(Locations::trashInfo() + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
    }
}

} // namespace

namespace Trash {

std::optional<MoveError> trashItem(const QByteArray &path)
{
    const auto mover = seam(&Seams::mover);
    return mover ? mover(QFile::decodeName(path)) : gioTrash(path);
}

Outcome moveOne(const QByteArray &path, MoveError *why)
{
    struct stat st;
    if (stat(path.constData(), &st) != 0 && !(lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)))
        return Outcome::Missing;
    const std::optional<MoveError> error = trashItem(path);
    if (!error)
        return Outcome::Moved;
    if (why)
        *why = *error;
    if (bloqueadoPeloMacOS(*error, QFile::decodeName(path)))
        return Outcome::Bloqueado;
    if (needsAdminAt(path))
        return Outcome::NeedsAdmin;
    return Outcome::Failed;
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

Result move(const QStringList &paths)
{
    Result result;
    for (const QString &path : paths)
        record(result, moveOne(QFile::encodeName(path)), path);
    return result;
}

bool needsAdmin(const QString &path)
{
    return needsAdminAt(QFile::encodeName(path));
}

bool needsAdmin(const QByteArray &path)
{
    return needsAdminAt(path);
}

bool bloqueadoPeloMacOS(const MoveError &error, const QString &path)
{
    return QFileInfo(withoutTrailingSlash(path)).suffix() == QLatin1String("app") && error.posixCode == EPERM;
}

AdminResult moveWithAdmin(const QByteArrayList &paths)
{
    return moveWithAdmin(paths, QDateTime::currentDateTime());
}

AdminResult moveWithAdmin(const QByteArrayList &paths, const QDateTime &when)
{
    if (paths.isEmpty())
        return {};
    const QString folder = claimDatedFolder(when);
    AdminResult result;
    result.outcome = runPrivilegedScript(appleScriptSource(adminShellText(paths, QFile::encodeName(folder), getuid())));
    for (const QByteArray &path : paths)
        if (CandidateCheck::stillThere(path))
            result.stayed.append(path);
    // A script that says it did everything while an item is still in place did not.
    if (result.outcome == AdminOutcome::Done && !result.stayed.isEmpty())
        result.outcome = AdminOutcome::Failed;
    tidyDatedFolder(folder, paths.size());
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
    if (const auto forced = seam(&Seams::fullDiskAccess))
        return *forced;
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
    // chown, leaves the status that the runner reports.
    QByteArrayList commands{"s=0"};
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
        commands << "mkdir -p " + target + " && mv -f " + quoted(path) + ' ' + target + "/ || s=1";
    }
    commands << "chown -R " + user + ' ' + quoted(datedFolder) + " || s=1";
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

void setItemMover(std::function<std::optional<MoveError>(const QString &)> mover)
{
    std::lock_guard lock(seams().mutex);
    seams().mover = std::move(mover);
}

void setAdminRunner(std::function<int(const QByteArray &)> runner)
{
    std::lock_guard lock(seams().mutex);
    seams().adminRunner = std::move(runner);
}

void setFullDiskAccessOverride(std::optional<bool> granted)
{
    std::lock_guard lock(seams().mutex);
    seams().fullDiskAccess = granted;
}

} // namespace Trash
