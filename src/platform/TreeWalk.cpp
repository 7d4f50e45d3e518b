/*
 * Opens, lists and walks folders through descriptors. A walk keeps a stack of frames, one for each
 * folder from the root down to the one being read: run() reads the top frame, enter() pushes a
 * folder the visitor agreed to, climb() pops a finished one, and parkLowest() closes a far
 * ancestor when too many are open. The static openers stand apart from that state and report
 * failure as -1 with errno, so descriptors closed on the way out must not disturb it. The listing
 * functions build on those openers.
 */
#include "TreeWalk.h"

#include "NativePath.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Takes a negative descriptor too, so failure paths can pass on whatever they hold; close() may
// set errno itself, which would hide the error being reported.
void closeKeepingErrno(int fd)
{
    if (fd < 0)
        return;
    const int error = errno;
    ::close(fd);
    errno = error;
}

// Inode numbers are unique only within one file system, so the device is compared as well. The
// empty path with AT_EMPTY_PATH reads the descriptor itself, not a name that could be replaced
// meanwhile.
bool sameFolder(int fd, dev_t dev, ino_t ino)
{
    struct statx st {};
    return statx(fd, "", AT_EMPTY_PATH, STATX_INO, &st) == 0 && TreeWalk::device(st) == dev && st.stx_ino == ino;
}

} // namespace

bool TreeWalk::isPseudoFileSystem(int fd)
{
    struct statfs s {};
    if (fstatfs(fd, &s) != 0)
        return false;
    // f_type can be a signed type, and some magics have the top bit set of 32; the cast keeps
    // these equal to their unsigned constants.
    switch (static_cast<unsigned long>(s.f_type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC: case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC: case BPF_FS_MAGIC: case 0x62656570 /* configfs */: case 0x65735543 /* fusectl */:
    case 0x19800202 /* mqueue */: case HUGETLBFS_MAGIC: case BINFMTFS_MAGIC: case EFIVARFS_MAGIC:
    case NSFS_MAGIC: case AUTOFS_SUPER_MAGIC: case SELINUX_MAGIC: case 0x67596969 /* rpc_pipefs */:
        return true;
    default:
        return false;
    }
}

bool TreeWalk::isPseudoFileSystem(const QByteArray &path)
{
    // O_PATH needs no read permission and leaves an untriggered automount alone, which then shows
    // up as autofs. A final link is followed here.
    const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool pseudo = isPseudoFileSystem(fd);
    ::close(fd);
    return pseudo;
}

bool TreeWalk::status(const QByteArray &path, struct statx &st, unsigned mask)
{
    return statx(AT_FDCWD, path.constData(), statFlags, mask | STATX_TYPE | STATX_MODE, &st) == 0;
}

int TreeWalk::openPath(const char *path, int flags)
{
    const size_t length = std::strlen(path);
    // PATH_MAX counts the ending null, so 4095 bytes still go to the kernel whole at a limit of
    // 4096. A long relative path goes there too and fails, since the stepping below starts from
    // "/".
    if (length < PATH_MAX || path[0] != '/')
        return ::open(path, flags);
    // Whole folder names at a time, as many as fit under the limit.
    const char *name = std::strrchr(path, '/') + 1;
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const char *from = path + 1;
    while (dir >= 0 && from < name) {
        const char *to = from;
        // Each `slash` is the start of a name, so `to` ends just past a separator and no name is
        // split. For "/a/b/c" the first step is "a/", as the loop stops on reaching the last name
        // "c" without taking it.
        for (const char *slash = from; slash < name && slash - from < PATH_MAX - 1;
             slash = std::strchr(slash, '/') + 1)
            to = slash;
        // Nothing beyond `from` was taken: either the next folder is the last before the final
        // name ("b/" above), or its name alone reaches the limit. It is taken by itself, so the
        // loop always advances.
        if (to == from)
            to = std::strchr(from, '/') + 1;
        const std::string step(from, to);
        const int next = openat(dir, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(dir);
        errno = error;
        dir = next;
        from = to;
    }
    if (dir < 0)
        return -1;
    // Only the final name gets the caller's flags; the folders before it are opened with O_PATH,
    // which asks for search permission but not for reading.
    const int fd = openat(dir, name, flags);
    const int error = errno;
    ::close(dir);
    errno = error;
    return fd;
}

// The entry belongs to the stream: it holds only until the next read from `dir` or its closing.
const dirent *TreeWalk::nextEntry(DIR *dir)
{
    while (const dirent *entry = readdir(dir)) {
        const char *n = entry->d_name;
        if (!(n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))))
            return entry;
    }
    return nullptr;
}

bool TreeWalk::readEntry(int dirFd, const dirent *entry, dev_t folderDev, const Options &options, struct statx &st,
                         bool *unread)
{
    // The listing's type spares a status read of links nobody wants.
    if (entry->d_type == DT_LNK && !options.reportLinks)
        return false;
    // The inode is asked for whatever the options say, because enter() compares it with the folder
    // it opens.
    if (statx(dirFd, entry->d_name, statFlags, options.mask | STATX_TYPE | STATX_MODE | STATX_INO, &st) != 0) {
        if (unread && errno != ENOENT)
            *unread = true;
        return false;
    }
    // Checked again because a file system may list DT_UNKNOWN instead of DT_LNK, and the entry may
    // have changed since it was listed.
    if (isLink(st))
        return options.reportLinks;
    return !(isDirectory(st) && options.sameDevice && isMountPoint(st, folderDev));
}

int TreeWalk::openBelow(const QByteArray &root, const QByteArray &relative)
{
    const int rootFd = openPath(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (rootFd < 0)
        return -1;
    const int fd = openBelow(rootFd, relative);
    closeKeepingErrno(rootFd);
    return fd;
}

int TreeWalk::openBelow(int rootFd, const QByteArray &relative)
{
    // Opening "." gives a descriptor with a reading position of its own, so listing it does not
    // move the caller's `rootFd`.
    int fd = openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    struct statx st {};
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) != 0) {
        closeKeepingErrno(fd);
        return -1;
    }
    const dev_t rootDev = device(st);
    // Splitting an empty `relative` gives one empty name, which is skipped, so the root itself is
    // returned; "a//b/" likewise opens the same folder as "a/b".
    for (const QByteArray &name : relative.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        int next = -1;
        if (name == "..")
            errno = EINVAL;
        else
            next = openat(fd, name.constData(), openFlags);
        // A folder whose status cannot be read counts as a mount, since it cannot be shown to
        // belong to the root's file system.
        if (next >= 0 && (statx(next, "", AT_EMPTY_PATH, STATX_TYPE, &st) != 0 || isMountPoint(st, rootDev))) {
            ::close(next);
            next = -1;
            errno = EXDEV;
        }
        closeKeepingErrno(fd);
        fd = next;
        if (fd < 0)
            return -1;
    }
    return fd;
}

int TreeWalk::openSearched(const QByteArray &home, const QByteArray &folder, QByteArray *link)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
    const QByteArray base = NativePath::clean(home);
    const QByteArray path = NativePath::clean(folder);
    // Only a folder strictly inside the home takes the stepwise way below; the home itself, or a
    // folder outside it, may be reached through links.
    if (base.isEmpty() || path == base || !NativePath::isWithin(path, base))
        return openPath(path.constData(), flags);
    int fd = openPath(base.constData(), flags);
    // Tracks the path reached so far, for `link`. With the home "/home/me" and the folder
    // "/home/me/a/b", the loop gets "a" and "b"; the home "/" already ends in its separator, so no
    // further byte is skipped.
    QByteArray at = base;
    // A mount on the way is a folder like another (a cache folder may be
    // one); only a link is refused.
    for (const QByteArray &name : path.mid(base.size() + (base == "/" ? 0 : 1)).split('/')) {
        if (fd < 0)
            return -1;
        at += (at.endsWith('/') ? "" : "/") + name;
        const int next = openat(fd, name.constData(), openFlags);
        // With O_DIRECTORY and O_NOFOLLOW together, a link and a plain file can both give ENOTDIR.
        // The status read tells them apart, so a link is reported as ELOOP and a file keeps its
        // own error.
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            struct stat st {};
            const int error = errno;
            const bool isLink = fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            errno = isLink ? ELOOP : error;
            if (isLink && link)
                *link = at;
        }
        closeKeepingErrno(fd);
        fd = next;
    }
    return fd;
}

bool TreeWalk::eachName(const QByteArray &root, const QByteArray &relative,
                        const std::function<void(QByteArrayView name)> &visit)
{
    return eachName(openBelow(root, relative), visit);
}

bool TreeWalk::eachName(int fd, const std::function<void(QByteArrayView name)> &visit)
{
    struct statx folder {};
    // Once fdopendir() succeeds the stream owns `fd`, and closedir() below closes it; until then
    // it is still closed by hand.
    DIR *dir = fd >= 0 && statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &folder) == 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        closeKeepingErrno(fd);
        return false;
    }
    while (const dirent *entry = nextEntry(dir)) {
        // Only a folder can be a mount point worth a status read.
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) {
            struct statx st {};
            // If the status cannot be read the name is still passed on; only a confirmed mount
            // point is left out.
            if (statx(fd, entry->d_name, statFlags, STATX_TYPE, &st) == 0 && isDirectory(st)
                && isMountPoint(st, device(folder)))
                continue;
        }
        visit(QByteArrayView(entry->d_name));
    }
    closedir(dir);
    return true;
}

QByteArrayList TreeWalk::list(const QByteArray &root, const QByteArray &relative)
{
    QByteArrayList names;
    eachName(root, relative, [&names](QByteArrayView name) { names.append(name.toByteArray()); });
    return names;
}

QByteArrayList TreeWalk::listSearched(const QByteArray &home, const QByteArray &folder, const QByteArray &relative,
                                      QByteArray *link)
{
    QByteArrayList names;
    int fd = openSearched(home, folder, link);
    // openBelow() does not take the searched folder's descriptor, so it is closed here, while
    // eachName() takes whichever one is left. A -1 from either opener simply gives an empty list.
    if (fd >= 0 && !relative.isEmpty()) {
        const int below = openBelow(fd, relative);
        ::close(fd);
        fd = below;
    }
    eachName(fd, [&names](QByteArrayView name) { names.append(name.toByteArray()); });
    return names;
}

TreeWalk::TreeWalk(Visitor &visitor, Options options) : m_visitor(visitor), m_options(options) {}

TreeWalk::~TreeWalk()
{
    closeAll();
}

bool TreeWalk::run(const QByteArray &root)
{
    const int fd = ::open(root.constData(), openFlags);
    return fd >= 0 && run(fd);
}

// The descriptor is closed on failure as well, so the caller must not use it after the call.
bool TreeWalk::run(int rootFd)
{
    closeAll();
    m_lost = false;
    struct statx rootSt {};
    DIR *root = statx(rootFd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &rootSt) == 0 ? fdopendir(rootFd) : nullptr;
    if (!root) {
        ::close(rootFd);
        return false;
    }
    m_stack.push_back(Frame{root, 0, device(rootSt), rootSt.stx_ino, 0});
    m_open = 1;
    while (!m_stack.empty()) {
        // Fetched anew on each turn: enter() and climb() change the stack, and a push may move its
        // frames.
        Frame &top = m_stack.back();
        const dirent *entry = nextEntry(top.dir);
        if (!entry) {
            if (!climb())
                break;
            continue;
        }
        const int fd = dirfd(top.dir);
        struct statx st;
        bool unread = false;
        if (!readEntry(fd, entry, top.dev, m_options, st, &unread)) {
            if (unread)
                m_visitor.unreadable(fd, entry->d_name);
            continue;
        }
        const char *name = entry->d_name;
        // The depth is the stack's size less one: with only the root on it, entries get 0. A true
        // answer for anything but a folder has no effect.
        if (m_visitor.visit(Entry{fd, name, st, int(m_stack.size()) - 1}) && isDirectory(st))
            enter(fd, name, st);
    }
    closeAll();
    return !m_lost;
}

void TreeWalk::enter(int parentFd, const char *name, const struct statx &st)
{
    const int fd = openat(parentFd, name, openFlags);
    // The entry may have been replaced since its status was read; what is
    // entered must be the folder the visitor agreed to.
    // A kernel view mounted inside is never listed, even when crossing file
    // systems is allowed.
    const bool crossing = device(st) != m_stack.back().dev;
    DIR *dir = fd >= 0 && sameFolder(fd, device(st), st.stx_ino) && !(crossing && isPseudoFileSystem(fd))
        ? fdopendir(fd)
        : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        // A folder that was agreed to but cannot be listed is still left, so the visitor can close
        // what it began in visit(). No frame was pushed, so climb() will not leave it a second
        // time.
        m_visitor.leave(parentFd, name, false);
        return;
    }
    // At least two stay open because `parentFd` and `name` belong to the parent's stream: with a
    // budget of 1 the parent itself would be parked before its entry's name is copied. At 64, the
    // 65th folder parks the root.
    if (m_open >= std::max<size_t>(2, m_options.openBudget))
        parkLowest();
    // Names lie end to end: entering "a" and then "b" gives the offsets 0 and 2, and leaving "b"
    // cuts the buffer back to 2.
    const size_t offset = m_names.size();
    m_names.append(name);
    m_names.push_back('\0');
    m_stack.push_back(Frame{dir, 0, device(st), st.stx_ino, offset});
    ++m_open;
}

// Leaves the finished top folder for its parent, reopening a parked parent
// through ".." of the child (checked to be the same folder) at the position
// its reading stopped.
bool TreeWalk::climb()
{
    // Copied, since pop_back() destroys the frame while its stream and name offset are still
    // needed.
    const Frame child = m_stack.back();
    m_stack.pop_back();
    // The root has no parent to report it to, so it ends the walk without a leave().
    if (m_stack.empty()) {
        closedir(child.dir);
        --m_open;
        return false;
    }
    Frame &parent = m_stack.back();
    if (!parent.dir) {
        // The child must stay open until here, as its ".." is the way back. It is then the only
        // open folder, so the count goes from 1 to 2 and back to 1.
        const int fd = openat(dirfd(child.dir), "..", openFlags);
        DIR *dir = fd >= 0 && sameFolder(fd, parent.dev, parent.ino) ? fdopendir(fd) : nullptr;
        if (!dir) {
            // The tree moved under the walk: stop rather than go on elsewhere.
            if (fd >= 0)
                ::close(fd);
            closedir(child.dir);
            --m_open;
            // Makes run() return false. The folders still on the stack get no leave(), so a
            // visitor cannot count on one for each folder it entered.
            m_lost = true;
            return false;
        }
        seekdir(dir, parent.position);
        parent.dir = dir;
        ++m_open;
    }
    closedir(child.dir);
    --m_open;
    // The name lies in m_names, so it must be handed over before the buffer is cut.
    m_visitor.leave(dirfd(parent.dir), m_names.data() + child.nameOffset, true);
    m_names.resize(child.nameOffset);
    return true;
}

// Open folders always form the top of the stack; the lowest of them is
// closed with its reading position kept.
void TreeWalk::parkLowest()
{
    for (Frame &f : m_stack) {
        if (f.dir) {
            // Must be read before closing; climb() resumes there, so entries already visited are
            // not visited again.
            f.position = telldir(f.dir);
            closedir(f.dir);
            f.dir = nullptr;
            --m_open;
            return;
        }
    }
}

// Parked frames have no stream to close. Emptying the stack makes a repeated call harmless, as
// when the destructor follows a finished run().
void TreeWalk::closeAll()
{
    for (Frame &f : m_stack)
        if (f.dir)
            closedir(f.dir);
    m_stack.clear();
    m_names.clear();
    m_open = 0;
}
