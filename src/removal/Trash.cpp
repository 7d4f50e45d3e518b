// GLib names a struct member "signals", which Qt defines as a macro: its
// headers go first.
#include <gio/gio.h>

#include "Trash.h"

#include "Locations.h"
#include "Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    std::function<bool(const QString &)> adminRunner;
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

bool pkexecRun(const QString &shellText)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return false;
    QProcess process;
    process.setProgram(pkexec);
    process.setArguments({QStringLiteral("/bin/sh"), QStringLiteral("-c"), shellText});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    // pkexec answers 126 when the dialog is dismissed and 127 when not
    // authorised; the script's own status otherwise.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The stand-in for running a privileged script: its shell text through the
// administrator runner.
bool runPrivilegedScript(const QString &source)
{
    const std::optional<QString> shellText = Trash::shellTextOf(source);
    if (!shellText)
        return false;
    const auto runner = seam(&Seams::adminRunner);
    return runner ? runner(*shellText) : pkexecRun(*shellText);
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

bool bloqueadoPeloMacOS(const MoveError &error, const QString &path)
{
    return QFileInfo(withoutTrailingSlash(path)).suffix() == QLatin1String("app") && error.posixCode == EPERM;
}

bool moveWithAdmin(const QStringList &paths)
{
    return moveWithAdmin(paths, QDateTime::currentDateTime());
}

bool moveWithAdmin(const QStringList &paths, const QDateTime &when)
{
    if (paths.isEmpty())
        return true;
    const QString folder = claimDatedFolder(when);
    const bool ok = runPrivilegedScript(appleScriptSource(adminShellText(paths, folder, getuid())));
    tidyDatedFolder(folder, paths.size());
    return ok;
}

QString run(const QString &program, const QStringList &arguments)
{
    // Long enough for a service that takes its time to stop under
    // "systemctl disable --now"; a tool that hangs is ended with its children.
    constexpr std::chrono::minutes timeout{2};
    return QString::fromUtf8(Process::run(program, arguments, {.timeout = timeout}).output);
}

void bootoutUserAgent(const QString &path)
{
    run(QStringLiteral("/bin/launchctl"),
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

QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString adminShellText(const QStringList &paths, const QString &datedFolder, uint uid)
{
    const QString daemons = Locations::system(QStringLiteral("/Library/LaunchDaemons")) + QLatin1Char('/');
    const QString agents = Locations::system(QStringLiteral("/Library/LaunchAgents")) + QLatin1Char('/');
    const QString systemUnits = Locations::system(QStringLiteral("/etc/systemd/system")) + QLatin1Char('/');
    const QString userUnits = Locations::system(QStringLiteral("/etc/systemd/user")) + QLatin1Char('/');
    const QString user = QString::number(uid);
    QStringList commands;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        const QString unit = QFileInfo(path).fileName();
        if (path.startsWith(daemons))
            commands << QStringLiteral("launchctl bootout system ") + quoted(path) + QStringLiteral(" 2>/dev/null");
        else if (path.startsWith(agents))
            commands << QStringLiteral("launchctl bootout gui/") + user + QLatin1Char(' ') + quoted(path)
                            + QStringLiteral(" 2>/dev/null");
        // This system's services stop the systemd way; "--" keeps a unit
        // name from reading as an option.
        else if (path.startsWith(systemUnits) && !path.mid(systemUnits.size()).contains(QLatin1Char('/')))
            commands << QStringLiteral("systemctl disable --now -- ") + quoted(unit) + QStringLiteral(" 2>/dev/null");
        else if (path.startsWith(userUnits) && !path.mid(userUnits.size()).contains(QLatin1Char('/')))
            commands << QStringLiteral("systemctl --global disable -- ") + quoted(unit) + QStringLiteral(" 2>/dev/null");
        const QString target = quoted(datedFolder + QLatin1Char('/') + QString::number(i));
        commands << QStringLiteral("mkdir -p ") + target + QStringLiteral(" && mv -f ") + quoted(path)
                        + QLatin1Char(' ') + target + QLatin1Char('/');
    }
    commands << QStringLiteral("chown -R ") + user + QLatin1Char(' ') + quoted(datedFolder);
    return commands.join(QStringLiteral("; "));
}

QString appleScriptSource(const QString &shellText)
{
    QString escaped = shellText;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("do shell script \"") + escaped + QStringLiteral("\" with administrator privileges");
}

std::optional<QString> shellTextOf(const QString &source)
{
    const QString head = QStringLiteral("do shell script \"");
    const QString tail = QStringLiteral("\" with administrator privileges");
    if (!source.startsWith(head) || !source.endsWith(tail) || source.size() < head.size() + tail.size())
        return std::nullopt;
    const QStringView body = QStringView(source).mid(head.size(), source.size() - head.size() - tail.size());
    QString text;
    text.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == QLatin1Char('"'))
            return std::nullopt; // an unescaped quote ends the string early
        if (c == QLatin1Char('\\')) {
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

void setAdminRunner(std::function<bool(const QString &)> runner)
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
