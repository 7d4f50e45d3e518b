#include "FreedesktopTrash.h"

#include "FileIdentity.h"
#include "Locations.h"
#include "MountTable.h"
#include "OwnFile.h"
#include "RegularFile.h"
#include "TrashJournal.h"
#include "TrashName.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace FreedesktopTrash {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Opens `name` of `parentFd` as a real folder of this user, making it first
// with `create`; what stands there instead is told by its own state, `error`
// saying why for Unmade and Denied.
State openPart(int parentFd, const char *name, bool create, FileDescriptor &fd, int &error)
{
    if (create && mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST) {
        error = errno;
        return State::Unmade;
    }
    fd.reset(openat(parentFd, name, folderFlags));
    struct stat st {};
    if (!fd) {
        // Only what is not there is missing: a folder this user may not
        // open is not taken for one to make, and the item must not look
        // for another Trash. What stands there says which it is.
        const int openError = errno;
        if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
            if (errno == ENOENT)
                return State::Missing;
            error = errno;
            return State::Denied;
        }
        if (S_ISLNK(st.st_mode))
            return State::Link;
        if (!S_ISDIR(st.st_mode)) {
            error = EEXIST;
            return State::Unmade;
        }
        if (st.st_uid != getuid())
            return State::Foreign;
        error = openError;
        return State::Denied;
    }
    if (fstat(fd.get(), &st) != 0 || st.st_uid != getuid()) {
        fd.reset();
        return State::Foreign;
    }
    return State::Usable;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray lastPartOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The Trash folders of this user that the disk mounted at `top` may hold, in
// the order they are tried.
QByteArrayList diskTrashes(const QByteArray &top)
{
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(getuid());
    QByteArrayList trashes;
    if (sharedTrashValid(top))
        trashes << base + "/.Trash/" + uid;
    trashes << base + "/.Trash-" + uid;
    return trashes;
}

// The device of the nearest folder of `path` that exists.
dev_t deviceOfNearest(QByteArray path)
{
    struct stat st {};
    while (stat(path.constData(), &st) != 0) {
        if (path == "/")
            return 0;
        path = parentOf(path);
    }
    return st.st_dev;
}

// Where an open folder is, as the kernel names it; empty when it cannot say
// (a path too long to name).
QByteArray realPathOf(int fd)
{
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= ssize_t(sizeof buffer) || buffer[0] != '/')
        return {};
    return QByteArray(buffer, n);
}

// The mount point of the disk that holds the real path `path`: the longest
// mount point it lies below.
QByteArray topOf(const QByteArray &path)
{
    QByteArray top;
    for (const MountTable::Mount &mount : MountTable::read()) {
        const QByteArray &point = mount.point;
        const bool below = point == "/" || path == point || path.startsWith(point + '/');
        if (below && point.size() > top.size() && !holdsNoTrash(mount.type))
            top = point;
    }
    return top;
}

// Whether the mount table has a mount point below the folder `name` of
// `folderFd`, found where the kernel has that folder, or at `originalPath`
// where it cannot say (a path too long to name).
bool holdsMount(int folderFd, const QByteArray &name, const QByteArray &originalPath)
{
    const QByteArray real = realPathOf(folderFd);
    const QByteArray below = (real.isEmpty() ? originalPath : (real == "/" ? QByteArray() : real) + '/' + name) + '/';
    const QList<MountTable::Mount> mounts = MountTable::read();
    return std::any_of(mounts.begin(), mounts.end(),
                       [&below](const MountTable::Mount &mount) { return mount.point.startsWith(below); });
}

// The restore path of an item of a disk's Trash: relative to the disk's top
// folder when it lies below it, else absolute.
QByteArray restorePath(const Folder &trash, int folderFd, const QByteArray &name, const QByteArray &originalPath)
{
    if (trash.top.isEmpty())
        return originalPath;
    const QByteArray real = realPathOf(folderFd);
    if (real.isEmpty())
        return originalPath;
    const QByteArray full = (real == "/" ? QByteArray() : real) + '/' + name;
    const QByteArray prefix = trash.top == "/" ? QByteArray("/") : trash.top + '/';
    return full.startsWith(prefix) ? full.mid(prefix.size()) : full;
}

// Reserves a name for `name` in `trash` with the restore entry `text`, and
// lets `place` put the item there under it (0, or an errno value; EEXIST
// moves on to the next name). A failure after the reservation takes it back.
template <typename Put>
Moved reserveAndPlace(const Folder &trash, const QByteArray &name, const QByteArray &text, const Put &place)
{
    Moved moved{0, trash.path};
    const Reserving reserving;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QByteArray entry = nameOf(name, attempt);
        const QByteArray infoName = entry + infoSuffix;
        // A reservation a kill could leave behind unrecorded is not made:
        // the item stays.
        if (const int error = writeLines(lineOf(trash, infoName) + '\n')) {
            moved.journalError = error;
            moved.error = error;
            return moved;
        }
        FileDescriptor info(openat(trash.info.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info) {
            if (errno == EEXIST)
                continue;
            moved.error = errno;
            return moved;
        }
        // A restore entry that is not whole (a full disk) would leave an item
        // the desktop cannot put back: the item stays instead.
        const bool written = OwnFile::writeAll(info.get(), text);
        const int writeError = errno;
        const bool closed = ::close(info.release()) == 0;
        if (!written || !closed) {
            moved.error = written ? errno : writeError;
            unlinkat(trash.info.get(), infoName.constData(), 0);
            return moved;
        }
        const int error = place(entry);
        if (error == 0) {
            moved.name = entry;
            return moved;
        }
        unlinkat(trash.info.get(), infoName.constData(), 0);
        if (error != EEXIST) {
            moved.error = error;
            return moved;
        }
    }
    moved.error = EEXIST;
    return moved;
}

// Renames the entry `name` of `folderFd` to `entry` of the Trash's "files"
// `filesFd`: 0, or an errno value. With `seen`, the entry is looked at right
// before the rename and what the rename took right after it: one that is not
// `seen` stays, or goes back where it was (ESTALE, with `changed` set). One
// that cannot go back stays in the Trash (0, with `stuck` set too).
int renameSeen(int folderFd, const QByteArray &name, int filesFd, const QByteArray &entry,
               const std::optional<ItemIdentity> &seen, bool &changed, bool &stuck)
{
    if (seen) {
        struct stat now {};
        if (fstatat(folderFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            return errno;
        if (!seen->sameAs(now)) {
            changed = true;
            return ESTALE;
        }
    }
    if (renameat2(folderFd, name.constData(), filesFd, entry.constData(), RENAME_NOREPLACE) != 0)
        return errno;
    if (!seen)
        return 0;
    struct stat moved {};
    if (fstatat(filesFd, entry.constData(), &moved, AT_SYMLINK_NOFOLLOW) == 0 && seen->sameAs(moved))
        return 0;
    changed = true;
    if (renameat2(filesFd, entry.constData(), folderFd, name.constData(), RENAME_NOREPLACE) == 0)
        return ESTALE;
    stuck = true;
    return 0;
}

// The move into one opened Trash: never across devices, never over anything,
// never an entry that is no longer the item `seen`.
Moved moveInto(const Folder &trash, int folderFd, const QByteArray &name, const struct stat &item,
               const QByteArray &originalPath, const std::optional<ItemIdentity> &seen)
{
    struct stat files {};
    if (fstat(trash.files.get(), &files) != 0 || files.st_dev != item.st_dev)
        return Moved{EXDEV, trash.path};
    // A part the move writes into that its own user closed to writing is
    // the Trash's refusal, named as one it may not open, never the item's.
    for (const auto &[part, fd] : {std::pair{"files", &trash.files}, std::pair{"info", &trash.info}}) {
        if (faccessat(fd->get(), ".", W_OK | X_OK, 0) != 0)
            return Moved{.error = errno, .trash = trash.path, .trashState = State::Denied, .trashPart = part};
    }
    const QByteArray text = infoText(restorePath(trash, folderFd, name, originalPath), QDateTime::currentDateTime());
    bool changed = false;
    bool stuck = false;
    Moved moved = reserveAndPlace(trash, name, text, [&](const QByteArray &entry) {
        return renameSeen(folderFd, name, trash.files.get(), entry, seen, changed, stuck);
    });
    if (changed) {
        moved.error = ESTALE;
        moved.changed = true;
    }
    return moved;
}

// A move the Trash `trash`, found in `state`, could not take.
Moved refusedBy(const Folder &trash, State state)
{
    const bool ownError = state == State::Unmade || state == State::Denied;
    return Moved{.error = ownError && trash.error != 0 ? trash.error : EPERM,
                 .trash = trash.path,
                 .trashState = state,
                 .trashPart = trash.part};
}

} // namespace

// Kernel views and automount triggers: no Trash lives there.
bool holdsNoTrash(const QByteArray &type)
{
    static const QSet<QByteArray> types{"proc",     "sysfs",      "devtmpfs",  "devpts",      "cgroup",   "cgroup2",
                                        "securityfs", "debugfs",  "tracefs",   "pstore",      "bpf",      "configfs",
                                        "fusectl",  "mqueue",     "hugetlbfs", "autofs",      "binfmt_misc", "efivarfs",
                                        "nsfs",     "rpc_pipefs", "selinuxfs"};
    return types.contains(type);
}

// "<top>/.Trash" may hold the users' Trash folders: a real folder (not a
// link) with the sticky bit, so no user can take another's.
bool sharedTrashValid(const QByteArray &top)
{
    struct stat st {};
    return fstatat(AT_FDCWD, (top + "/.Trash").constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0
           && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

Holding holding(const Folder &trash, const QByteArray &name)
{
    struct stat st {};
    const bool item = fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
    if (fstatat(trash.info.get(), (name + infoSuffix).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return item || errno != ENOENT ? Holding::Item : Holding::Nothing;
    return item || !S_ISREG(st.st_mode) ? Holding::Item : Holding::Reserved;
}

// The name of `name` in a Trash on the `attempt`th try.
QByteArray nameOf(const QByteArray &name, int attempt)
{
    return QByteArray::fromStdString(TrashName::of(std::string_view(name.constData(), size_t(name.size())), attempt));
}

QByteArray homeTrash()
{
    return QFile::encodeName(Locations::trashRoot());
}

State open(const QByteArray &path, bool create, Folder &folder)
{
    folder = Folder{path, {}, {}, {}, {}, 0, {}};
    const auto unmade = [&folder](int error) {
        folder.error = error;
        return State::Unmade;
    };
    if (create) {
        // The home Trash's parents are the user's data folders; a disk's
        // Trash hangs from a top folder that is there already.
        if (path == homeTrash()) {
            if (const int error = OwnFile::makeFolders(parentOf(path)))
                return unmade(error);
        }
        if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return unmade(errno);
    }
    const FileDescriptor parent(TreeWalk::openPath(parentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) {
        if (errno == ENOENT && !create)
            return State::Missing;
        // A file on the way (where the data folder should be) holds no
        // Trash, and none can be made there.
        if (errno == ENOENT || errno == ENOTDIR)
            return unmade(errno);
        folder.error = errno;
        return State::Denied;
    }
    State state = openPart(parent.get(), lastPartOf(path).constData(), false, folder.dir, folder.error);
    for (const auto &[name, fd] : {std::pair{"files", &folder.files}, std::pair{"info", &folder.info}}) {
        if (state != State::Usable)
            break;
        state = openPart(folder.dir.get(), name, create, *fd, folder.error);
        if (state != State::Usable)
            folder.part = name;
    }
    // Made a moment ago and gone again: it could not be made.
    if (create && state == State::Missing)
        return unmade(ENOENT);
    if (!refused(state))
        folder.part.clear();
    return state;
}

QList<Place> places()
{
    QList<Place> found;
    QList<dev_t> disks; // each place's disk, as the mount table gives it; 0 for the home Trash
    QSet<FileIdentity> seen;
    const auto add = [&](const QByteArray &path, const QByteArray &disk, dev_t device) {
        struct stat st {};
        if (fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
            // The home Trash is listed even before it is made.
            if (disk.isEmpty()) {
                found.append(Place{path, disk, true});
                disks.append(0);
            }
            return;
        }
        const FileIdentity identity{st.st_dev, st.st_ino};
        if (seen.contains(identity))
            return;
        seen.insert(identity);
        Folder folder;
        found.append(Place{path, disk, !refused(open(path, false, folder))});
        disks.append(device);
    };
    add(homeTrash(), {}, 0);
    for (const MountTable::Mount &mount : MountTable::read()) {
        if (holdsNoTrash(mount.type))
            continue;
        for (const QByteArray &trash : diskTrashes(mount.point))
            add(trash, mount.point, mount.device);
    }
    // A disk mounted twice (a bind mount of one of its folders too) is
    // judged once: when its Trash may not be used through one mount, none
    // of its Trashes is measured or emptied through another, and only what
    // is refused is listed, as the Trash bar names it.
    QSet<dev_t> refusedDisks;
    for (qsizetype i = 1; i < found.size(); ++i)
        if (!found[i].usable && disks[i] != 0)
            refusedDisks.insert(disks[i]);
    QList<Place> judged{found.first()};
    for (qsizetype i = 1; i < found.size(); ++i)
        if (!found[i].usable || !refusedDisks.contains(disks[i]))
            judged.append(found[i]);
    return judged;
}

std::optional<Moved> refusal(int folderFd, const QByteArray &name, const QByteArray &originalPath,
                             const struct stat &item)
{
    if (S_ISDIR(item.st_mode) && holdsMount(folderFd, name, originalPath))
        return Moved{.error = EBUSY, .holdsMount = true};
    bool rootsFolder = false;
    if (const Ownership::Found found = Ownership::look(folderFd, name.constData(), getuid(), &rootsFolder);
        found != Ownership::Found::Nothing)
        return Moved{.error = EPERM, .ownership = found};
    if (rootsFolder)
        return Moved{.error = EACCES, .rootsFolder = true};
    return std::nullopt;
}

Moved move(int folderFd, const QByteArray &name, const QByteArray &originalPath, const std::optional<ItemIdentity> &seen)
{
    struct stat item {};
    if (fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return Moved{errno};
    if (seen && !seen->sameAs(item))
        return Moved{.error = ESTALE, .changed = true};
    if (const std::optional<Moved> refused = refusal(folderFd, name, originalPath, item))
        return *refused;
    Folder trash;
    const QByteArray home = homeTrash();
    if (item.st_dev == deviceOfNearest(home)) {
        // An item of the home's disk goes to the home Trash or stays, with
        // what stood in the way of that Trash.
        const State state = open(home, true, trash);
        if (state != State::Usable)
            return refusedBy(trash, state);
        const Moved moved = moveInto(trash, folderFd, name, item, originalPath, seen);
        // Another mount of the home's disk (a bind mount) renames only
        // within itself: that mount's own Trash, on the same disk, is tried
        // below.
        if (moved.error != EXDEV)
            return moved;
    }
    QByteArray real = realPathOf(folderFd);
    const QByteArray top = topOf(real.isEmpty() ? parentOf(originalPath) : real);
    if (top.isEmpty())
        return Moved{ENOTSUP};
    // The first Trash of the disk that could not take it is the one named.
    Moved refusal{ENOTSUP};
    for (const QByteArray &path : diskTrashes(top)) {
        const State state = open(path, true, trash);
        trash.top = top;
        if (state == State::Usable)
            return moveInto(trash, folderFd, name, item, originalPath, seen);
        if (refusal.trashState == State::Usable)
            refusal = refusedBy(trash, state);
    }
    return refusal;
}

Moved makeFolder(const QByteArray &name, const QByteArray &originalPath, const QDateTime &when)
{
    Folder trash;
    const State state = open(homeTrash(), true, trash);
    if (state != State::Usable)
        return refusedBy(trash, state);
    const QByteArray text = infoText(originalPath, when);
    return reserveAndPlace(trash, name, text, [&](const QByteArray &entry) {
        return mkdirat(trash.files.get(), entry.constData(), 0700) == 0 ? 0 : errno;
    });
}

QByteArray infoText(const QByteArray &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate="
           + when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + "\n";
}

} // namespace FreedesktopTrash
