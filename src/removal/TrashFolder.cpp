#include "TrashFolder.h"

#include "FileIdentity.h"
#include "Locations.h"
#include "MountTable.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr unsigned entryFields = STATX_TYPE | STATX_MODE | STATX_INO | STATX_BLOCKS | STATX_NLINK;

// The root of a mount, a bind mount of the same disk included.
bool isMountRoot(const struct statx &st)
{
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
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
// on another device or mounted inside is counted or touched.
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
        m_device = TreeWalk::device(st);
        if (!TreeWalk::isDirectory(st)) {
            take(dirFd, name, st);
            return;
        }
        const int fd = openat(dirFd, name, TreeWalk::openFlags);
        if (fd < 0) {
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
        options.mask = STATX_BLOCKS | STATX_NLINK;
        options.reportLinks = true;
        // Other devices are told apart here, to know what kept an entry.
        options.sameDevice = false;
        (void)TreeWalk(*this, options).run(fd);
        if (m_mode == Mode::Remove)
            unlinkat(dirFd, name, AT_REMOVEDIR);
    }

    bool visit(const TreeWalk::Entry &e) override
    {
        if (isMountRoot(e.st) || TreeWalk::device(e.st) != m_device) {
            mounts = true;
            return false;
        }
        if (TreeWalk::isDirectory(e.st))
            return true;
        take(e.dirFd, e.name, e.st);
        return false;
    }

    void leave(int parentFd, const char *name, bool) override
    {
        // A folder that could not be listed may still be empty.
        if (m_mode == Mode::Remove)
            unlinkat(parentFd, name, AT_REMOVEDIR);
    }

    qint64 total = 0;
    bool mounts = false;

private:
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
    dev_t m_device = 0;
    QSet<FileIdentity> m_seen;
};

// The Trash folder, resolved once: a link to it is followed here and nowhere
// below. -1 when it cannot be opened.
int openTrash(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
}

// One of the Trash's two folders, opened only as a real folder of this user.
struct Part {
    int fd = -1;          // -1 when missing, refused or not readable
    bool refused = false; // there, but a link, not a folder, or another user's
};

Part openPart(int trashFd, const char *name)
{
    Part part;
    part.fd = openat(trashFd, name, TreeWalk::openFlags);
    if (part.fd < 0) {
        // ELOOP: a link; ENOTDIR: another kind of file. A folder we may not
        // read is left as holding nothing.
        part.refused = errno == ELOOP || errno == ENOTDIR;
        return part;
    }
    struct stat st;
    if (fstat(part.fd, &st) != 0 || st.st_uid != getuid()) {
        ::close(part.fd);
        part.fd = -1;
        part.refused = true;
    }
    return part;
}

// The two folders of an open Trash; both closed again if either is refused.
struct Parts {
    Part files;
    Part info;
    bool refused() const { return files.refused || info.refused; }
    void close()
    {
        for (Part *part : {&files, &info})
            if (part->fd >= 0)
                ::close(std::exchange(part->fd, -1));
    }
};

Parts openParts(int trashFd)
{
    Parts parts{openPart(trashFd, "files"), openPart(trashFd, "info")};
    if (parts.refused())
        parts.close();
    return parts;
}

// Kernel views and automount triggers: no Trash lives there.
bool holdsNoTrash(const QByteArray &type)
{
    static const QSet<QByteArray> types{"proc",     "sysfs",     "devtmpfs", "devpts",     "cgroup",      "cgroup2",
                                        "securityfs", "debugfs", "tracefs",  "pstore",     "bpf",         "configfs",
                                        "fusectl",  "mqueue",    "hugetlbfs", "autofs",    "binfmt_misc", "efivarfs",
                                        "nsfs",     "rpc_pipefs", "selinuxfs"};
    return types.contains(type);
}

// A real folder (not a link) owned by `uid`, with its identity.
bool ownFolder(const QByteArray &path, uid_t uid, FileIdentity *identity = nullptr)
{
    struct stat st;
    if (fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0 || !S_ISDIR(st.st_mode)
        || st.st_uid != uid)
        return false;
    if (identity)
        *identity = FileIdentity{st.st_dev, st.st_ino};
    return true;
}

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

// Deletes the entry `name` of `dirFd`; true when nothing is left there.
bool removeAt(int dirFd, const char *name, bool *mounts = nullptr)
{
    EntryWalk removal(EntryWalk::Mode::Remove);
    removal.walk(dirFd, name);
    if (mounts)
        *mounts = removal.mounts;
    struct stat st;
    return fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

} // namespace

namespace TrashFolder {

QByteArrayList all()
{
    QByteArrayList trashes;
    QSet<FileIdentity> seen;
    const QByteArray home = QFile::encodeName(Locations::trashRoot());
    trashes.append(home);
    struct stat st;
    if (stat(home.constData(), &st) == 0)
        seen.insert(FileIdentity{st.st_dev, st.st_ino});
    const uid_t uid = getuid();
    const QByteArray own = QByteArray::number(uid);
    const auto add = [&](const QByteArray &path) {
        FileIdentity identity{};
        if (ownFolder(path, uid, &identity) && !seen.contains(identity)) {
            seen.insert(identity);
            trashes.append(path);
        }
    };
    for (const MountTable::Mount &mount : MountTable::read()) {
        if (holdsNoTrash(mount.type))
            continue;
        const QByteArray top = mount.point == "/" ? QByteArray() : mount.point;
        const QByteArray shared = top + "/.Trash";
        struct stat folder;
        if (fstatat(AT_FDCWD, shared.constData(), &folder, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0
            && S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX))
            add(shared + '/' + own);
        add(top + "/.Trash-" + own);
    }
    return trashes;
}

Contents measure(const QByteArray &trash)
{
    Contents contents;
    const int root = openTrash(trash);
    if (root < 0)
        return contents;
    Parts parts = openParts(root);
    ::close(root);
    if (parts.refused()) {
        contents.usable = false;
        return contents;
    }
    if (parts.files.fd >= 0) {
        EntryWalk measure(EntryWalk::Mode::Measure);
        for (const QByteArray &name : entriesOf(parts.files.fd)) {
            measure.walk(parts.files.fd, name.constData());
            ++contents.count;
        }
        contents.size = measure.total;
    }
    parts.close();
    return contents;
}

void unlock(const QByteArray &path)
{
    unlockAt(AT_FDCWD, path.constData());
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
    const int root = openTrash(trash);
    if (root < 0)
        return result;
    Parts parts = openParts(root);
    ::close(root);
    if (parts.refused()) {
        result.unusable = true;
        return result;
    }
    const int folder = parts.files.fd;
    const int infoFolder = parts.info.fd;
    const QByteArrayList names = folder >= 0 ? entriesOf(folder) : QByteArrayList();
    // A Trash that cannot be changed keeps every entry whole: deleting what
    // the entries hold would leave empty shells that can no longer be
    // restored.
    if (!names.isEmpty() && faccessat(folder, ".", W_OK, AT_EACCESS) != 0) {
        result.stayed = int(names.size());
        result.readOnly = true;
        parts.close();
        return result;
    }
    const QByteArray folderPath = trash + "/files/";
    for (const QByteArray &name : names) {
        unlockAt(folder, name.constData());
        bool mounts = false;
        const bool gone = remove ? remove(folderPath + name) : removeAt(folder, name.constData(), &mounts);
        result.mounts |= mounts;
        if (!gone) {
            ++result.stayed;
            continue;
        }
        ++result.deleted;
        if (infoFolder >= 0)
            unlinkat(infoFolder, (name + ".trashinfo").constData(), 0);
    }
    parts.close();
    return result;
}

} // namespace TrashFolder
