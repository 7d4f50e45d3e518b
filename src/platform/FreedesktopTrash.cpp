#include "FreedesktopTrash.h"

#include "FileIdentity.h"
#include "Locations.h"
#include "MountTable.h"
#include "TreeWalk.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

namespace FreedesktopTrash {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
const QByteArray infoSuffix = QByteArrayLiteral(".trashinfo");
// Far more than any Trash holds of one name; a bound so a broken folder
// cannot keep a move busy.
constexpr int maxAttempts = 100000;

// Opens `name` of `parentFd` as a real folder of this user, making it first
// with `create`.
State openPart(int parentFd, const char *name, bool create, FileDescriptor &fd)
{
    if (create && mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST)
        return State::Missing;
    fd.reset(openat(parentFd, name, folderFlags));
    if (!fd)
        return errno == ENOENT || errno == EACCES ? State::Missing : State::Unusable;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || st.st_uid != getuid()) {
        fd.reset();
        return State::Unusable;
    }
    return State::Usable;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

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

QByteArray journalPath()
{
    return QFile::encodeName(Locations::state()) + "/Varrelo/trash-reservations";
}

std::mutex &journalMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Writes down a reservation about to be made, so that a run killed before
// its move can take it back at the next start.
void writeDown(const Folder &trash, const QByteArray &infoName)
{
    const QByteArray line = (trash.path + "/info/" + infoName).toPercentEncoding("/") + '\n';
    const QByteArray path = journalPath();
    std::lock_guard lock(journalMutex());
    FileDescriptor fd(::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd && errno == ENOENT && QDir().mkpath(QFile::decodeName(parentOf(path))))
        fd.reset(::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd)
        (void)!::write(fd.get(), line.constData(), size_t(line.size()));
}

bool writeAll(int fd, const QByteArray &text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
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
    Moved moved{0, false, trash.path, {}};
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QByteArray entry = trashName(name, attempt);
        const QByteArray infoName = entry + infoSuffix;
        writeDown(trash, infoName);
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
        const bool written = writeAll(info.get(), text);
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

// The move into one opened Trash: never across devices, never over anything.
Moved moveInto(const Folder &trash, int folderFd, const QByteArray &name, const struct stat &item,
               const QByteArray &originalPath)
{
    struct stat files {};
    if (fstat(trash.files.get(), &files) != 0 || files.st_dev != item.st_dev)
        return Moved{EXDEV, false, trash.path, {}};
    const QByteArray text = infoText(restorePath(trash, folderFd, name, originalPath), QDateTime::currentDateTime());
    return reserveAndPlace(trash, name, text, [&](const QByteArray &entry) {
        return renameat2(folderFd, name.constData(), trash.files.get(), entry.constData(), RENAME_NOREPLACE) == 0
                   ? 0
                   : errno;
    });
}

} // namespace

QByteArray homeTrash()
{
    return QFile::encodeName(Locations::trashRoot());
}

State open(const QByteArray &path, bool create, Folder &folder)
{
    folder = Folder{path, {}, {}, {}, {}};
    if (create) {
        // The home Trash's parents are the user's data folders; a disk's
        // Trash hangs from a top folder that is there already.
        if (path == homeTrash())
            QDir().mkpath(QFile::decodeName(parentOf(path)));
        if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return State::Missing;
    }
    const FileDescriptor parent(TreeWalk::openPath(parentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent)
        return State::Missing;
    State state = openPart(parent.get(), nameOf(path).constData(), false, folder.dir);
    if (state == State::Usable)
        state = openPart(folder.dir.get(), "files", create, folder.files);
    if (state == State::Usable)
        state = openPart(folder.dir.get(), "info", create, folder.info);
    return state;
}

QList<Place> places()
{
    QList<Place> found;
    QSet<FileIdentity> seen;
    const auto add = [&](const QByteArray &path, const QByteArray &disk) {
        struct stat st {};
        if (fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
            // The home Trash is listed even before it is made.
            if (disk.isEmpty())
                found.append(Place{path, disk, true});
            return;
        }
        const FileIdentity identity{st.st_dev, st.st_ino};
        if (seen.contains(identity))
            return;
        seen.insert(identity);
        Folder folder;
        found.append(Place{path, disk, open(path, false, folder) != State::Unusable});
    };
    add(homeTrash(), {});
    for (const MountTable::Mount &mount : MountTable::read()) {
        if (holdsNoTrash(mount.type))
            continue;
        for (const QByteArray &trash : diskTrashes(mount.point))
            add(trash, mount.point);
    }
    return found;
}

Moved move(int folderFd, const QByteArray &name, const QByteArray &originalPath)
{
    struct stat item {};
    if (fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return Moved{errno, false, {}, {}};
    Folder trash;
    const QByteArray home = homeTrash();
    if (item.st_dev == deviceOfNearest(home)) {
        if (open(home, true, trash) == State::Unusable)
            return Moved{EPERM, true, home, {}};
        if (trash.files) {
            const Moved moved = moveInto(trash, folderFd, name, item, originalPath);
            // Another mount of the home's disk (a bind mount) renames only
            // within itself: its own Trash is tried below.
            if (moved.error != EXDEV)
                return moved;
        }
    }
    QByteArray real = realPathOf(folderFd);
    const QByteArray top = topOf(real.isEmpty() ? parentOf(originalPath) : real);
    if (top.isEmpty())
        return Moved{ENOTSUP, false, {}, {}};
    Moved refused{ENOTSUP, false, {}, {}};
    for (const QByteArray &path : diskTrashes(top)) {
        const State state = open(path, true, trash);
        trash.top = top;
        if (state == State::Usable)
            return moveInto(trash, folderFd, name, item, originalPath);
        if (state == State::Unusable && !refused.unusable)
            refused = Moved{EPERM, true, path, {}};
    }
    return refused;
}

Moved makeFolder(const QByteArray &name, const QByteArray &originalPath, const QDateTime &when)
{
    Folder trash;
    const QByteArray home = homeTrash();
    const State state = open(home, true, trash);
    if (state != State::Usable)
        return Moved{state == State::Unusable ? EPERM : ENOENT, state == State::Unusable, home, {}};
    const QByteArray text = infoText(originalPath, when);
    return reserveAndPlace(trash, name, text, [&](const QByteArray &entry) {
        return mkdirat(trash.files.get(), entry.constData(), 0700) == 0 ? 0 : errno;
    });
}

QByteArray trashName(const QByteArray &name, int attempt)
{
    const QByteArray number = attempt > 1 ? ' ' + QByteArray::number(attempt) : QByteArray();
    const qsizetype room = NAME_MAX - infoSuffix.size() - number.size();
    if (name.size() <= room)
        return name + number;
    // Never cut in the middle of a UTF-8 sequence; a cut name always carries
    // its number, so it never stands for the whole one.
    const QByteArray tag = number.isEmpty() ? QByteArray(" 1") : number;
    qsizetype keep = NAME_MAX - infoSuffix.size() - tag.size();
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + tag;
}

QByteArray infoText(const QByteArray &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate="
           + when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + "\n";
}

void sweepJournal()
{
    const QByteArray path = journalPath();
    std::lock_guard lock(journalMutex());
    QFile journal(QFile::decodeName(path));
    if (!journal.open(QIODevice::ReadWrite))
        return;
    // A journal is small: a line per item moved in one run.
    const QByteArrayList lines = journal.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray infoPath = QByteArray::fromPercentEncoding(line);
        if (!infoPath.endsWith(infoSuffix) || !infoPath.contains("/info/"))
            continue;
        const QByteArray trashPath = parentOf(parentOf(infoPath));
        const QByteArray infoName = nameOf(infoPath);
        const QByteArray entry = infoName.chopped(infoSuffix.size());
        Folder trash;
        if (open(trashPath, false, trash) != State::Usable)
            continue;
        struct stat st {};
        if (fstatat(trash.files.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            unlinkat(trash.info.get(), infoName.constData(), 0);
    }
    journal.resize(0);
}

} // namespace FreedesktopTrash
