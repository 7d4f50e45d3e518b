#include "FreedesktopTrash.h"

#include "FileIdentity.h"
#include "Locations.h"
#include "MountTable.h"
#include "OwnFile.h"
#include "RegularFile.h"
#include "TrashName.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace FreedesktopTrash {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
const QByteArray infoSuffix = QByteArrayLiteral(".trashinfo");
// Far more than any Trash holds of one name; a bound so a broken folder
// cannot keep a move busy.
constexpr int maxAttempts = 100000;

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

// The journal of reservations, in our state folder: a line per reservation
// (its restore entry's path, percent-encoded), kept only while a move is
// under way.
constexpr char journalName[] = "trash-reservations";
// Far above what the moves in flight write down at once: a line per
// reservation, and the file goes whenever no move is under way.
constexpr qint64 maxJournalSize = 4 << 20;

// What guards the journal: one writer at a time, the moves under way, and
// whether the start-up sweep still has to finish before the next
// reservation may be made.
struct JournalState {
    std::mutex mutex;
    std::condition_variable swept;
    bool sweeping = false;
    int reserving = 0;
    // A line is left for the next start's sweep (a mover that may not have
    // ended): the journal stays.
    bool kept = false;
};

JournalState &journalState()
{
    static JournalState state;
    return state;
}

// Our state folder, a real folder of this user opened without following a
// link; made first with `create`. Invalid when there is none to use.
FileDescriptor journalFolder(bool create)
{
    return OwnFile::openFolder(Locations::state(), "Varrelo", create ? OwnFile::Create::Yes : OwnFile::Create::No);
}

// A move under way begins once the start-up sweep is done; the last one to
// settle takes the journal away, as nothing it holds is needed once no move
// is under way, unless a line was kept for the next start.
void beginMove()
{
    JournalState &state = journalState();
    std::unique_lock lock(state.mutex);
    state.swept.wait(lock, [&state] { return !state.sweeping; });
    ++state.reserving;
}

void endMove(bool keep)
{
    JournalState &state = journalState();
    std::lock_guard lock(state.mutex);
    state.kept = state.kept || keep;
    // Only a journal: what stands at its name that could neither be read
    // nor set aside is not ours to remove.
    if (--state.reserving == 0 && !state.kept)
        if (const FileDescriptor folder = journalFolder(false);
            folder && RegularFile::checkOwn(folder.get(), journalName, maxJournalSize) == RegularFile::Status::Usable)
            unlinkat(folder.get(), journalName, 0);
}

// While a reservation is made and settled.
class Reserving
{
public:
    Reserving() { beginMove(); }
    ~Reserving() { endMove(false); }
    Q_DISABLE_COPY_MOVE(Reserving)
};

// Why our state folder could not be opened for the journal, as journalError
// tells it.
int journalFolderError()
{
    const QByteArray base = QFile::encodeName(Locations::state());
    if (const int error = OwnFile::makeFolders(base))
        return error;
    const QByteArray path = base + "/Varrelo";
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return mkdir(path.constData(), 0700) != 0 && errno != EEXIST ? errno : EACCES;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return st.st_uid != getuid() ? EPERM : EACCES;
}

// The journal's line for the restore entry `infoName` of `trash`.
QByteArray lineOf(const Folder &trash, const QByteArray &infoName)
{
    return (trash.path + "/info/" + infoName).toPercentEncoding("/");
}

// What the name `name` holds in `trash`.
enum class Holding {
    Nothing,  // neither an item nor a restore entry
    Item,     // an item in "files", or something in "info" that is not a restore entry
    Reserved, // a restore entry without its item
};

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

// Writes down reservations about to be made (`lines`, each ended), so that
// a run killed before its move can take them back at the next start. The
// journal is written whole through the write guard: what stands in its
// place that is not a journal of ours is set aside unread, and the journal
// starts again; what can be neither read nor set aside is never written
// over (ENOTEMPTY). 0, or why it could not be written down (as
// Moved::journalError tells it).
int writeLines(const QByteArray &lines)
{
    std::lock_guard lock(journalState().mutex);
    const FileDescriptor folder = journalFolder(true);
    if (!folder)
        return journalFolderError();
    const RegularFile::Content journal = RegularFile::readOwn(folder.get(), journalName, maxJournalSize);
    if (journal.status != RegularFile::Status::Usable && journal.status != RegularFile::Status::Missing
        && !OwnFile::setAside(folder.get(), journalName, RegularFile::describe(journal.status))) {
        qWarning("Not writing %s - it could neither be read nor set aside", journalName);
        return ENOTEMPTY;
    }
    // A kill leaves the journal whole in the system's hands: no flush to
    // the disk for each of thousands of items.
    if (!OwnFile::write(folder.get(), journalName, journal.bytes + lines, OwnFile::Flush::ToSystem))
        return errno != 0 ? errno : EIO;
    return 0;
}

// Takes `lines` (each without its end) out of the journal, each once: what
// they named is settled. A journal that is not ours to read is left alone.
void dropLines(const QByteArrayList &lines)
{
    std::lock_guard lock(journalState().mutex);
    const FileDescriptor folder = journalFolder(false);
    if (!folder)
        return;
    const RegularFile::Content journal = RegularFile::readOwn(folder.get(), journalName, maxJournalSize);
    if (journal.status != RegularFile::Status::Usable)
        return;
    QByteArrayList kept = journal.bytes.split('\n');
    for (const QByteArray &line : lines)
        kept.removeOne(line);
    (void)OwnFile::write(folder.get(), journalName, kept.join('\n'), OwnFile::Flush::ToSystem);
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
    State state = openPart(parent.get(), nameOf(path).constData(), false, folder.dir, folder.error);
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

Moved move(int folderFd, const QByteArray &name, const QByteArray &originalPath, const std::optional<ItemIdentity> &seen)
{
    struct stat item {};
    if (fstatat(folderFd, name.constData(), &item, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return Moved{errno};
    if (seen && !seen->sameAs(item))
        return Moved{.error = ESTALE, .changed = true};
    if (S_ISDIR(item.st_mode) && holdsMount(folderFd, name, originalPath))
        return Moved{.error = EBUSY, .holdsMount = true};
    if (const Ownership::Found found = Ownership::look(folderFd, name.constData(), getuid());
        found != Ownership::Found::Nothing)
        return Moved{.error = EPERM, .ownership = found};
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

HandOver::HandOver()
{
    beginMove();
}

HandOver::~HandOver()
{
    endMove(m_keep);
}

int HandOver::writeDown(const Folder &trash, const QByteArrayList &names)
{
    QByteArray lines;
    m_names = names;
    m_from.clear();
    for (const QByteArray &name : names) {
        int from = 1;
        while (from < maxAttempts && holding(trash, nameOf(name, from)) != Holding::Nothing)
            ++from;
        m_from.append(from);
        lines += lineOf(trash, name + infoSuffix) + ' ' + QByteArray::number(from) + '\n';
    }
    return writeLines(lines);
}

Deletion::Deletion()
{
    beginMove();
}

Deletion::~Deletion()
{
    endMove(false);
}

int Deletion::writeDown(const Folder &trash, const QByteArrayList &names)
{
    QByteArray lines;
    for (const QByteArray &name : names) {
        m_lines << lineOf(trash, name + infoSuffix);
        lines += m_lines.last() + '\n';
    }
    return writeLines(lines);
}

void Deletion::settled()
{
    dropLines(std::exchange(m_lines, {}));
}

bool HandOver::holds(const Folder &trash, qsizetype index, const ItemIdentity &seen) const
{
    if (index < 0 || index >= m_names.size() || !trash.files)
        return false;
    // A name emptied while the dialog was open may be the one it took.
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QByteArray name = nameOf(m_names[index], attempt);
        const Holding held = holding(trash, name);
        if (held == Holding::Nothing && attempt >= m_from[index])
            return false;
        struct stat st {};
        if (held == Holding::Item && fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && seen.sameAs(st))
            return true;
    }
    return false;
}

QByteArray infoText(const QByteArray &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + path.toPercentEncoding("/") + "\nDeletionDate="
           + when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + "\n";
}

namespace {

// Whether this user's moves may pick the Trash folder `path`: the home
// Trash, or a mounted disk's own as the move would try it. Only the disk the
// path names is looked at, so one that hangs elsewhere holds no move.
bool pickable(const QByteArray &path, const QList<MountTable::Mount> &mounts)
{
    if (path == homeTrash())
        return true;
    const QByteArray uid = QByteArray::number(getuid());
    const QByteArray own = "/.Trash-" + uid;
    const QByteArray shared = "/.Trash/" + uid;
    const bool isOwn = path.endsWith(own);
    if (!isOwn && !path.endsWith(shared))
        return false;
    QByteArray top = path.chopped(isOwn ? own.size() : shared.size());
    if (top.isEmpty())
        top = "/";
    const bool mounted = std::any_of(mounts.begin(), mounts.end(), [&top](const MountTable::Mount &mount) {
        return mount.point == top && !holdsNoTrash(mount.type);
    });
    return mounted && (isOwn || sharedTrashValid(top));
}

// Takes back the reservation a journal line names, when it is one: its
// restore entry a regular file in "info" of a Trash the move may pick, with
// no item of its name in "files". A line the mover's reservations left
// names the item's own name and, after a space, the try it starts from:
// the mover reserves the first of its names from there on that is free, so
// the names from there on are looked at up to the first that holds
// nothing, and the first restore entry without its item is taken back.
void takeBack(const QByteArray &line, const QList<MountTable::Mount> &mounts, std::map<QByteArray, Folder> &opened)
{
    const qsizetype space = line.indexOf(' ');
    int from = 0;
    if (space >= 0) {
        bool number = false;
        from = line.mid(space + 1).toInt(&number);
        if (!number || from < 1 || from > maxAttempts)
            return;
    }
    const QByteArray infoPath = QByteArray::fromPercentEncoding(space < 0 ? line : line.left(space));
    const qsizetype cut = infoPath.lastIndexOf("/info/");
    if (cut < 0)
        return;
    const QByteArray trashPath = infoPath.left(cut);
    const QByteArray infoName = infoPath.mid(cut + 6);
    const QByteArray entry = infoName.chopped(std::min(infoName.size(), infoSuffix.size()));
    if (!infoName.endsWith(infoSuffix) || entry.isEmpty() || entry == "." || entry == ".." || infoName.contains('/')
        || infoName.contains('\0'))
        return;
    auto found = opened.find(trashPath);
    if (found == opened.end()) {
        Folder trash;
        if (!pickable(trashPath, mounts) || open(trashPath, false, trash) != State::Usable)
            trash = Folder{};
        found = opened.emplace(trashPath, std::move(trash)).first;
    }
    const Folder &trash = found->second;
    if (!trash.files)
        return;
    for (int attempt = std::max(from, 1); attempt <= maxAttempts; ++attempt) {
        const QByteArray name = from == 0 ? entry : nameOf(entry, attempt);
        const Holding held = holding(trash, name);
        if (held == Holding::Reserved)
            unlinkat(trash.info.get(), (name + infoSuffix).constData(), 0);
        if (from == 0 || held != Holding::Item)
            return;
    }
}

// Whether a mover of the administrator step still runs on the home Trash,
// its application killed meanwhile: it holds a lock on that folder for as
// long as it runs. Otherwise that lock is taken into `held`, so a mover that
// starts now waits until the sweep lets it go.
bool moverRuns(FileDescriptor &held)
{
    held = FileDescriptor(::open(homeTrash().constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!held)
        return false;
    while (flock(held.get(), LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno == EWOULDBLOCK;
    return false;
}

// The sweep itself, with the journal's lock held.
void sweepLocked()
{
    const FileDescriptor folder = journalFolder(false);
    FileDescriptor trash;
    // This sweep settles every line, unless a mover still runs: then its
    // lines, and all the others, wait for the next start.
    journalState().kept = folder && moverRuns(trash);
    if (!folder || journalState().kept)
        return;
    const RegularFile::Content journal = RegularFile::readOwn(folder.get(), journalName, maxJournalSize);
    if (journal.status == RegularFile::Status::Missing)
        return;
    if (journal.status != RegularFile::Status::Usable) {
        // Never read through, never truncated: kept aside for a look.
        OwnFile::setAside(folder.get(), journalName, RegularFile::describe(journal.status));
        return;
    }
    const QList<MountTable::Mount> mounts = MountTable::read();
    std::map<QByteArray, Folder> opened;
    for (const QByteArray &line : journal.bytes.split('\n'))
        takeBack(line, mounts, opened);
    // No move is under way: every line is settled, and the journal goes.
    unlinkat(folder.get(), journalName, 0);
}

} // namespace

void sweepJournal()
{
    std::lock_guard lock(journalState().mutex);
    sweepLocked();
}

void startSweep()
{
    JournalState &state = journalState();
    {
        std::lock_guard lock(state.mutex);
        state.sweeping = true;
    }
    std::thread([&state] {
        std::lock_guard lock(state.mutex);
        sweepLocked();
        state.sweeping = false;
        state.swept.notify_all();
    }).detach();
}

} // namespace FreedesktopTrash
