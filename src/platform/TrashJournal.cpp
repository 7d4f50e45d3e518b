#include "TrashJournal.h"

#include "Locations.h"
#include "MountTable.h"
#include "OwnFile.h"
#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace FreedesktopTrash {

namespace {

// The journal of reservations, in our state folder: a line per reservation
// (its restore entry's path, percent-encoded), kept only while a move is
// under way.
constexpr char journalName[] = "trash-reservations";
// Far above what the moves in flight write down at once: a line per
// reservation, and the file goes whenever no move is under way.
constexpr qint64 maxJournalSize = 4 << 20;
// Room set aside ahead for the journal of an emptying, which is what a full
// disk needs most: a file of ours whose blocks are already the disk's, which
// the journal's new content is written into when no new file can be made.
// Far more than an emptying's batch writes down at once.
constexpr char roomName[] = "trash-reservations.room";
constexpr qint64 roomSize = 256 << 10;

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

// Sets the room aside in our folder `folder` when it is not there: zeros
// written out, so every block of it is the disk's. A disk too full for it
// now gets it after the next move that freed some.
void keepRoom(int folder)
{
    struct stat st {};
    if (fstatat(folder, roomName, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        (void)OwnFile::write(folder, roomName, QByteArray(roomSize, '\0'), OwnFile::Flush::ToSystem);
}

// Writes `content` as the journal into the room set aside: only a regular
// file of ours with no other name, all of its blocks allocated, the journal's
// content written over its start and the rest cut off before it takes the
// journal's name. A kill midway leaves the journal as it was. 0, or why not.
int writeIntoRoom(int folder, const QByteArray &content)
{
    const FileDescriptor room(openat(folder, roomName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!room || fstat(room.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || st.st_nlink != 1
        || st.st_size < content.size() || st.st_blocks * 512 < content.size())
        return ENOSPC;
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = pwrite(room.get(), content.constData() + done, size_t(content.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? ENOSPC : errno;
        done += n;
    }
    if (ftruncate(room.get(), content.size()) != 0 || renameat(folder, roomName, folder, journalName) != 0)
        return errno;
    return 0;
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
        if (const FileDescriptor folder = journalFolder(false)) {
            if (RegularFile::checkOwn(folder.get(), journalName, maxJournalSize) == RegularFile::Status::Usable)
                unlinkat(folder.get(), journalName, 0);
            keepRoom(folder.get());
        }
}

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
    // The room is set aside from the first start on, before a disk fills.
    const FileDescriptor folder = journalFolder(true);
    if (folder)
        keepRoom(folder.get());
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

Reserving::Reserving()
{
    beginMove();
}

Reserving::~Reserving()
{
    endMove(false);
}

// The journal's line for the restore entry `infoName` of `trash`.
QByteArray lineOf(const Folder &trash, const QByteArray &infoName)
{
    return (trash.path + "/info/" + infoName).toPercentEncoding("/");
}

int writeLines(const QByteArray &lines, Room room)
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
    if (OwnFile::write(folder.get(), journalName, journal.bytes + lines, OwnFile::Flush::ToSystem))
        return 0;
    const int error = errno != 0 ? errno : EIO;
    if (room == Room::Use && (error == ENOSPC || error == EDQUOT)
        && writeIntoRoom(folder.get(), journal.bytes + lines) == 0)
        return 0;
    return error;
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
    QByteArrayList written;
    QByteArray lines;
    for (const QByteArray &name : names) {
        written << lineOf(trash, name + infoSuffix);
        lines += written.last() + '\n';
    }
    // An emptying frees what a full disk lacks: it may take the room.
    const int error = writeLines(lines, Room::Use);
    if (error == 0)
        m_lines += written;
    return error;
}

void Deletion::settled()
{
    dropLines(std::exchange(m_lines, {}));
}

bool HandOver::holds(const Folder &trash, qsizetype index, const ItemIdentity &seen, QByteArray *found) const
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
            && seen.sameAs(st)) {
            if (found)
                *found = name;
            return true;
        }
    }
    return false;
}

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
