#include "Trash.h"

#include "FreedesktopTrash.h"
#include "Locations.h"
#include "MoverAccount.h"
#include "Process.h"
#include "TrashFolder.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Where the mover is: beside this executable when installed, else where the
// build put it.
QString moverPath()
{
    const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/varrelo-mover");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VARRELO_MOVER_BUILT);
}

// The list goes in on standard input as data: an argument list passes
// through text, which would lose a name that is not valid UTF-8. pkexec's
// own terminal prompt is turned off: this window has no terminal to show it
// in, so without a desktop agent pkexec says so instead of waiting on one.
Trash::AdminRun pkexecRun(const QByteArray &input)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        qWarning("administrator move: no pkexec on this system");
        return {-1, {}};
    }
    const Process::Result run =
        Process::run(pkexec, {QStringLiteral("--disable-internal-agent"), moverPath()},
                     {.timeout = std::chrono::seconds(Trash::adminTimeoutSeconds), .input = input});
    if (!run.started)
        return {-1, {}};
    if (run.timedOut)
        qWarning("administrator move: no answer within %d s, ended", Trash::adminTimeoutSeconds);
    if (!run.exitCode)
        return {-2, run.output};
    if (*run.exitCode != 0)
        qWarning("administrator move: pkexec answered %d", *run.exitCode);
    return {*run.exitCode, run.output};
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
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

// An item of a mover that did not run to its end, as the Trash and its
// place show it now: in the Trash it moved, whatever was told. Otherwise a
// reason the mover gave stands; an item it did not answer for, or told as
// gone, stayed unanswered while it is still there, changed when something
// else is, and is missing when nothing is.
AdminMover::Outcome lookedAgain(const Trash::AdminItem &item, const AdminMover::Outcome &told,
                                const FreedesktopTrash::Folder &trash, const FreedesktopTrash::HandOver &handOver,
                                qsizetype index, bool *unfinished)
{
    using AdminMover::Verdict;
    QByteArray inTrash;
    if (handOver.holds(trash, index, item.seen, &inTrash)) {
        // Cut short before it handed over root's folders: there for good.
        if (TrashFolder::keptByRoot(trash.files.get(), inTrash))
            *unfinished = true;
        return {Verdict::Moved, 0, told.verdict == Verdict::Moved && told.unitFileRemains};
    }
    const bool toldGone = told.verdict == Verdict::Moved || told.verdict == Verdict::Missing;
    if (told.verdict != Verdict::NotRun && !toldGone)
        return told;
    QByteArray name;
    const FileDescriptor folder = openFolderOf(item.path, &name);
    struct stat st {};
    if (folder && fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return item.seen.sameAs(st) ? AdminMover::Outcome{} : AdminMover::Outcome{Verdict::Changed, 0};
    if (errno == ENOENT)
        return {Verdict::Missing, 0};
    // Its place cannot be looked at: nothing says it went.
    return {};
}

} // namespace

namespace Trash {

namespace {

// A move that did not end in the Trash, as its caller reads it.
MoveError errorOf(const FreedesktopTrash::Moved &moved)
{
    if (moved.changed)
        return MoveError{.changed = true, .replacementInTrash = !moved.name.isEmpty()};
    if (moved.holdsMount)
        return MoveError{.posixCode = moved.error, .holdsMount = true};
    if (moved.ownership != Ownership::Found::Nothing)
        return MoveError{.posixCode = moved.error, .ownership = moved.ownership};
    if (moved.rootsFolder)
        return MoveError{.posixCode = moved.error, .rootsFolder = true};
    if (moved.trashState != FreedesktopTrash::State::Usable)
        return MoveError{moved.error, moved.trash, moved.trashState, moved.trashPart};
    if (moved.journalError != 0)
        return MoveError{.posixCode = moved.journalError, .trash = moved.trash, .unjournaled = true};
    // This system has no guard that refuses to move applications: a refused
    // rename is a matter of file rights (the administrator path), so it
    // reads as EACCES, never as the refusal bloqueadoPeloMacOS looks for.
    return MoveError{moved.error == EPERM ? EACCES : moved.error, {}};
}

} // namespace

std::optional<MoveError> trashItem(int folderFd, const QByteArray &name, const QByteArray &path, const Movers &movers,
                                   const std::optional<ItemIdentity> &seen)
{
    if (movers.item)
        return movers.item(QFile::decodeName(path));
    const FreedesktopTrash::Moved moved = FreedesktopTrash::move(folderFd, name, path, seen);
    if (moved.error == 0)
        return std::nullopt;
    return errorOf(moved);
}

std::optional<MoveError> refusalAt(int folderFd, const QByteArray &name, const QByteArray &path)
{
    struct stat st {};
    if (fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return std::nullopt;
    if (const std::optional<FreedesktopTrash::Moved> refused = FreedesktopTrash::refusal(folderFd, name, path, st))
        return errorOf(*refused);
    return std::nullopt;
}

Outcome moveAt(int folderFd, const QByteArray &name, const QByteArray &path, MoveError *why, const Movers &movers,
               const std::optional<ItemIdentity> &seen)
{
    struct stat st {};
    if (fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome::Missing;
    const std::optional<MoveError> error = seen && !seen->sameAs(st) ? MoveError{.changed = true}
                                                                     : trashItem(folderFd, name, path, movers, seen);
    if (!error)
        return Outcome::Moved;
    if (why)
        *why = *error;
    if (error->changed)
        return Outcome::Refused;
    // No password moves it either: the mount would go along, and the
    // mover takes nothing of a third account's.
    if (error->holdsMount || error->ownership != Ownership::Found::Nothing)
        return Outcome::Failed;
    // Gone between the look and the move.
    if (error->posixCode == ENOENT && fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
        && errno == ENOENT)
        return Outcome::Missing;
    // A Trash that may not be used or made, or a journal that cannot be
    // written, is no matter of the item's rights.
    if (error->trashState != FreedesktopTrash::State::Usable || error->unjournaled)
        return Outcome::Failed;
    if (bloqueadoPeloMacOS(*error, QFile::decodeName(path)))
        return Outcome::Bloqueado;
    if (error->rootsFolder || needsAdminAt(folderFd, name))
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

bool needsAdminAt(int folderFd, const QByteArray &name)
{
    if (faccessat(folderFd, ".", W_OK, 0) != 0)
        return true;
    struct stat st {};
    if (fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (st.st_uid != getuid())
        return true;
    bool rootsFolder = false;
    return S_ISDIR(st.st_mode) && Ownership::look(folderFd, name.constData(), getuid(), &rootsFolder) == Ownership::Found::Nothing
        && rootsFolder;
}

bool lockedInAt(int folderFd, const QByteArray &name, const QByteArray &path)
{
    // The mover's shared places are root's to change: only the home's items.
    const QByteArray home = QFile::encodeName(QDir::cleanPath(Locations::home())) + '/';
    if (!path.startsWith(home))
        return false;
    struct stat folder {};
    struct stat item {};
    if (fstat(folderFd, &folder) != 0 || fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A folder of the user's own holds nothing in: the account is read
    // only for the few others.
    if (folder.st_uid == getuid())
        return false;
    const std::optional<AdminMover::Account> account = AdminMover::accountOf(getuid());
    return account && !account->mayTakeOut(folderFd, folder, item);
}

bool lockedIn(const QByteArray &path)
{
    QByteArray name;
    const FileDescriptor folder = openFolderOf(path, &name);
    return folder && lockedInAt(folder.get(), name, path);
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

AdminResult moveWithAdmin(const QList<AdminItem> &items, const Movers &movers, bool allOrNone)
{
    if (items.isEmpty())
        return {};
    AdminResult result;
    // The mover takes the Trash only as this account opened it: made if
    // missing, a real folder of ours, the same one when root opens it again.
    FreedesktopTrash::Folder trash;
    struct stat st {};
    const FreedesktopTrash::State state = FreedesktopTrash::open(FreedesktopTrash::homeTrash(), true, trash);
    if (state != FreedesktopTrash::State::Usable || fstat(trash.dir.get(), &st) != 0) {
        qWarning("administrator move: the Trash %s cannot be used; nothing asked", FreedesktopTrash::homeTrash().constData());
        result.outcome = AdminOutcome::Failed;
        result.trashState = state == FreedesktopTrash::State::Usable ? FreedesktopTrash::State::Denied : state;
        result.trashError = state == FreedesktopTrash::State::Usable ? errno : trash.error;
        result.trashPart = trash.part;
        result.items.fill({AdminMover::Verdict::TrashUnusable, 0}, items.size());
        return result;
    }
    FreedesktopTrash::HandOver handOver;
    QByteArrayList names;
    for (const AdminItem &item : items)
        names << item.path.mid(item.path.lastIndexOf('/') + 1);
    if (const int error = handOver.writeDown(trash, names)) {
        qWarning("administrator move: the move could not be written down (%s); nothing asked", std::strerror(error));
        result.outcome = AdminOutcome::Failed;
        result.journalError = error;
        result.items.fill({AdminMover::Verdict::Failed, error}, items.size());
        return result;
    }
    AdminMover::Request request{getuid(), trash.path.toStdString(), {st.st_dev, st.st_ino}, allOrNone, {}};
    request.items.reserve(items.size());
    for (const AdminItem &item : items) {
        std::optional<AdminMover::FolderIdentity> root;
        if (item.root.identity)
            root = AdminMover::FolderIdentity{item.root.identity->dev, item.root.identity->ino};
        request.items.push_back({item.root.path.toStdString(), root, item.path.toStdString(), item.seen});
    }
    const QByteArray input = QByteArray::fromStdString(AdminMover::encode(request));
    const AdminRun run = movers.admin ? movers.admin(input) : pkexecRun(input);
    result.outcome = adminOutcomeOf(run.status);
    // Only a mover that ran reports; a dismissed or refused prompt moved nothing.
    if (result.outcome == AdminOutcome::Done || result.outcome == AdminOutcome::Failed) {
        for (const AdminMover::Outcome &outcome : AdminMover::readReport(run.report.toStdString(), items.size()))
            result.items.append(outcome);
    } else {
        result.items.fill({}, items.size());
    }
    // The mover ran to its end when it answered for every item, each with
    // how it ended, and its status says the same: an item it left by its
    // rules is told by that item's reason, not as a failed step. One that
    // left an item unanswered, or says all went while one stayed, did not.
    const bool answered = std::none_of(result.items.begin(), result.items.end(), [](const AdminMover::Outcome &o) {
        return o.verdict == AdminMover::Verdict::NotRun;
    });
    const bool allGone = std::all_of(result.items.begin(), result.items.end(), [](const AdminMover::Outcome &o) {
        return o.verdict == AdminMover::Verdict::Moved || o.verdict == AdminMover::Verdict::Missing;
    });
    if (result.outcome == AdminOutcome::Done && (!answered || allGone != (run.status == 0)))
        result.outcome = AdminOutcome::Failed;
    if (result.outcome != AdminOutcome::Failed)
        return result;
    // A mover that ran to its end took back each name it reserved for an
    // item that stayed; one that did not may have left one, or may still be
    // running after the time-out, so its lines wait for the next start.
    handOver.keep();
    // Killed after its renames, or its report garbled: what it did is read
    // off the disk, item by item. Only an item still unanswered then keeps
    // the step a failed one.
    bool unfinished = false;
    for (qsizetype i = 0; i < items.size(); ++i)
        result.items[i] = lookedAgain(items[i], result.items.value(i), trash, handOver, i, &unfinished);
    if (std::none_of(result.items.begin(), result.items.end(),
                     [](const AdminMover::Outcome &o) { return o.verdict == AdminMover::Verdict::NotRun; }))
        result.outcome = unfinished ? AdminOutcome::Unfinished : AdminOutcome::Done;
    return result;
}

AdminOutcome adminOutcomeOf(int exitStatus)
{
    switch (exitStatus) {
    case 0: case 1: return AdminOutcome::Done;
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

void setFullDiskAccessOverride(std::optional<bool> granted)
{
    std::lock_guard lock(fullDiskAccessSeam().mutex);
    fullDiskAccessSeam().granted = granted;
}

} // namespace Trash
