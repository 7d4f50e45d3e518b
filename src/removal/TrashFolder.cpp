#include "TrashFolder.h"

#include "FileIdentity.h"
#include "Ownership.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

constexpr unsigned entryFields = STATX_TYPE | STATX_MODE | STATX_INO | STATX_BLOCKS | STATX_NLINK | STATX_UID;

// The root of a mount, a bind mount of the same disk included.
bool isMountRoot(const struct statx &st)
{
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Whether the folder `name` of `dirFd` holds nothing; false when it cannot
// be listed.
bool emptyFolder(int dirFd, const char *name)
{
    const int fd = openat(dirFd, name, TreeWalk::openFlags);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const bool empty = TreeWalk::nextEntry(dir) == nullptr;
    closedir(dir);
    return empty;
}

bool sameItem(int fd, const struct statx &st)
{
    struct statx now {};
    return statx(fd, "", AT_EMPTY_PATH, STATX_INO, &now) == 0 && TreeWalk::device(now) == TreeWalk::device(st)
        && now.stx_ino == st.stx_ino;
}

// One entry of the Trash and everything below it, measured or deleted. Both
// go the same way, so what a measure counts is what an emptying deletes:
// links are never followed (a deletion takes the link itself), and nothing
// on another device or mounted inside is counted or touched, nor anything
// of a third account's (Ownership), a folder with all it holds.
class EntryWalk final : public TreeWalk::Visitor
{
public:
    enum class Mode { Measure, Remove };

    explicit EntryWalk(Mode mode) : m_mode(mode) {}

    // Walks the entry `name` of the folder `dirFd`.
    void walk(int dirFd, const char *name)
    {
        struct statx st;
        if (statx(dirFd, name, TreeWalk::statFlags, entryFields, &st) != 0)
            return;
        if (isMountRoot(st)) {
            mounts = true;
            return;
        }
        if (Ownership::thirdAccounts(st.stx_uid, m_user)) {
            others = true;
            return;
        }
        m_device = TreeWalk::device(st);
        if (!TreeWalk::isDirectory(st)) {
            take(dirFd, name, st);
            return;
        }
        const bool kept = rootsKept(dirFd, name, st);
        roots = roots || kept;
        const int fd = openat(dirFd, name, TreeWalk::openFlags);
        if (fd < 0) {
            unlisted = unlisted || !kept;
            // A folder that cannot be listed may still be empty.
            if (m_mode == Mode::Remove)
                unlinkat(dirFd, name, AT_REMOVEDIR);
            return;
        }
        if (!sameItem(fd, st)) {
            ::close(fd);
            return;
        }
        TreeWalk::Options options;
        options.mask = STATX_BLOCKS | STATX_NLINK | STATX_UID;
        options.reportLinks = true;
        // Other devices are told apart here, to know what kept an entry.
        options.sameDevice = false;
        m_kept.assign(1, kept);
        (void)TreeWalk(*this, options).run(fd);
        if (m_mode == Mode::Remove && !kept)
            unlinkat(dirFd, name, AT_REMOVEDIR);
    }

    bool visit(const TreeWalk::Entry &e) override
    {
        if (isMountRoot(e.st) || TreeWalk::device(e.st) != m_device) {
            mounts = true;
            return false;
        }
        if (Ownership::thirdAccounts(e.st.stx_uid, m_user)) {
            others = true;
            return false;
        }
        // Inside a folder of root's that stays, nothing is counted or
        // deleted; it is still looked through for what else keeps it.
        const bool within = m_kept.back();
        if (TreeWalk::isDirectory(e.st)) {
            const bool kept = within || rootsKept(e.dirFd, e.name, e.st);
            roots = roots || kept;
            m_kept.push_back(kept);
            return true;
        }
        if (!within)
            take(e.dirFd, e.name, e.st);
        return false;
    }

    void leave(int parentFd, const char *name, bool opened) override
    {
        const bool kept = m_kept.back();
        m_kept.pop_back();
        if (!opened && !kept)
            unlisted = true;
        // A folder that could not be listed may still be empty.
        if (m_mode == Mode::Remove && !kept)
            unlinkat(parentFd, name, AT_REMOVEDIR);
    }

    qint64 total = 0;
    bool mounts = false;
    bool others = false; // a third account's entry is in it, and stays
    bool unlisted = false; // a folder in it could not be listed: what it holds is unknown, and stays
    bool roots = false; // a folder of root's in it holds what the user may not delete, and stays

private:
    // A folder of root's that the user may not change, holding anything:
    // nothing in it can go, nor the entry around it. Empty, it goes like
    // any other.
    bool rootsKept(int dirFd, const char *name, const struct statx &st) const
    {
        return st.stx_uid == 0 && m_user != 0 && faccessat(dirFd, name, W_OK | X_OK, AT_EACCESS) != 0
            && !emptyFolder(dirFd, name);
    }

    void take(int dirFd, const char *name, const struct statx &st)
    {
        if (m_mode == Mode::Remove) {
            unlinkat(dirFd, name, 0);
            return;
        }
        if (TreeWalk::isLink(st))
            return;
        // A file with several names counts once per measure.
        if (st.stx_nlink > 1) {
            const qsizetype before = m_seen.size();
            m_seen.insert(FileIdentity{TreeWalk::device(st), st.stx_ino});
            if (m_seen.size() == before)
                return;
        }
        total += TreeWalk::allocated(st);
    }

    const Mode m_mode;
    const uid_t m_user = getuid();
    dev_t m_device = 0;
    QSet<FileIdentity> m_seen;
    // For each folder the walk is in, whether it lies in a folder of root's
    // that stays (or is one).
    std::vector<bool> m_kept;
};

// The entries of an open folder but the metadata file.
QByteArrayList entriesOf(int folderFd)
{
    QByteArrayList names;
    const int fd = dup(folderFd);
    DIR *dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *entry = TreeWalk::nextEntry(dir))
        if (qstrcmp(entry->d_name, TrashFolder::folderMetadata) != 0)
            names.append(QByteArray(entry->d_name));
    closedir(dir);
    return names;
}

void unlockAt(int dirFd, const char *name)
{
    struct statx st;
    // Only files and folders: opening a device or a pipe could act on it.
    if (statx(dirFd, name, TreeWalk::statFlags, STATX_TYPE | STATX_MODE | STATX_INO, &st) != 0
        || !(TreeWalk::isRegular(st) || TreeWalk::isDirectory(st)) || isMountRoot(st))
        return;
    const int fd = openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    int flags = 0;
    if (sameItem(fd, st) && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

// What kept an entry of the Trash from going whole.
struct Kept {
    bool mounts = false;
    bool others = false;
    bool roots = false;
};

// Deletes the entry `name` of `dirFd`; true when nothing is left there.
bool removeAt(int dirFd, const char *name, Kept *kept = nullptr)
{
    EntryWalk removal(EntryWalk::Mode::Remove);
    removal.walk(dirFd, name);
    if (kept)
        *kept = {removal.mounts, removal.others, removal.roots};
    struct stat st;
    return fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Deletes each restore entry of "info" whose item is not in "files" (one an
// emptying killed midway left, or another program's): its name stays taken
// otherwise. Never one whose item is there, nor one of a third account's.
void dropOrphanedInfo(int filesFd, int infoFd)
{
    const QByteArray suffix = QByteArrayLiteral(".trashinfo");
    for (const QByteArray &name : entriesOf(infoFd)) {
        const QByteArray item = name.chopped(std::min(name.size(), suffix.size()));
        if (!name.endsWith(suffix) || item.isEmpty())
            continue;
        struct stat st;
        if (fstatat(filesFd, item.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            continue;
        if (fstatat(infoFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && !Ownership::thirdAccounts(st.st_uid, getuid()))
            unlinkat(infoFd, name.constData(), 0);
    }
}

} // namespace

namespace TrashFolder {

QList<FreedesktopTrash::Place> all()
{
    return FreedesktopTrash::places();
}

Contents measure(const QByteArray &trash, bool create)
{
    Contents contents;
    FreedesktopTrash::Folder folder;
    contents.state = FreedesktopTrash::open(trash, create, folder);
    contents.error = folder.error;
    contents.part = folder.part;
    if (FreedesktopTrash::refused(contents.state))
        return contents;
    if (folder.files) {
        EntryWalk measure(EntryWalk::Mode::Measure);
        for (const QByteArray &name : entriesOf(folder.files.get())) {
            measure.mounts = false;
            measure.others = false;
            measure.unlisted = false;
            measure.roots = false;
            measure.walk(folder.files.get(), name.constData());
            if (measure.mounts)
                contents.mounted << name;
            if (measure.others)
                contents.others << name;
            if (measure.unlisted)
                contents.unlisted << name;
            // Named once, by the strongest reason.
            if (measure.roots && !measure.mounts && !measure.others)
                contents.roots << name;
            ++contents.count;
        }
        contents.size = measure.total;
    }
    return contents;
}

bool keptByRoot(int folderFd, const QByteArray &name)
{
    EntryWalk look(EntryWalk::Mode::Measure);
    look.walk(folderFd, name.constData());
    return look.roots;
}

bool removeTree(const QByteArray &path)
{
    return removeAt(AT_FDCWD, path.constData());
}

bool removeTree(const QString &path)
{
    return removeTree(QFile::encodeName(path));
}

Emptying empty(const QByteArray &trash, const Remover &remove)
{
    Emptying result;
    FreedesktopTrash::Folder parts;
    if (FreedesktopTrash::refused(FreedesktopTrash::open(trash, false, parts))) {
        result.unusable = true;
        return result;
    }
    const int folder = parts.files.get();
    const int infoFolder = parts.info.get();
    const QByteArrayList names = folder >= 0 ? entriesOf(folder) : QByteArrayList();
    // A Trash that cannot be changed keeps every entry whole: deleting what
    // the entries hold would leave empty shells that can no longer be
    // restored.
    if (!names.isEmpty() && faccessat(folder, ".", W_OK, AT_EACCESS) != 0) {
        result.stayed = int(names.size());
        result.readOnly = true;
        return result;
    }
    const QByteArray folderPath = trash + "/files/";
    // Each item goes before its restore entry, a batch at a time, the
    // batch's entries written down first: a kill between the two leaves an
    // entry the next start removes.
    qsizetype batch = 256;
    FreedesktopTrash::Deletion deletion;
    for (qsizetype first = 0; first < names.size(); first += batch) {
        const QByteArrayList some = names.mid(first, batch);
        // Unwritten, a kill midway would leave restore entries without
        // their items for good: nothing goes then, as no move does. On a
        // full disk a smaller batch may fit the room set aside for it.
        if (const int error = deletion.writeDown(parts, some)) {
            if ((error == ENOSPC || error == EDQUOT) && batch > 1) {
                batch /= 2;
                first -= batch; // the same batch again, halved
                continue;
            }
            result.journalError = error;
            result.stayed += int(names.size() - first);
            break;
        }
        for (const QByteArray &name : some) {
            unlockAt(folder, name.constData());
            Kept kept;
            const bool gone = remove ? remove(folderPath + name) : removeAt(folder, name.constData(), &kept);
            if (kept.mounts)
                result.mounted << name;
            if (kept.others)
                result.others << name;
            if (kept.roots && !kept.mounts && !kept.others)
                result.roots << name;
            if (!gone) {
                ++result.stayed;
                continue;
            }
            ++result.deleted;
            if (infoFolder >= 0)
                unlinkat(infoFolder, (name + ".trashinfo").constData(), 0);
        }
        deletion.settled();
    }
    if (infoFolder >= 0 && result.journalError == 0)
        dropOrphanedInfo(folder, infoFolder);
    return result;
}

} // namespace TrashFolder
