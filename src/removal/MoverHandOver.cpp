#include "MoverHandOver.h"

#include "FileDescriptor.h"
#include "MoverReach.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace AdminMover {

namespace {

// A walk by descriptors holds a few per level; below this many levels a
// tree is neither looked into nor given.
constexpr int maxDepth = 256;

// Where a tree lies: its disk, and the mount of it the tree was reached by.
struct Tree {
    dev_t dev = 0;
    std::uint64_t mount = 0;

    // Whether the entry held by `fd` (looked at as `st`) is part of it.
    [[nodiscard]] bool holds(int fd, const struct stat &st) const
    {
        return st.st_dev == dev && mountOf(fd) == mount;
    }
};

Tree treeOf(int entry, const struct stat &st)
{
    return {st.st_dev, mountOf(entry)};
}

// Calls `visit` with each entry inside the folder `folderFd`, held
// O_PATH|O_NOFOLLOW, until it answers false. False when the folder could
// not be read whole, an entry still there could not be looked at, or a
// visit answered false; `error` then says why, where the system said.
template <typename Visit>
bool eachInside(int folderFd, const Visit &visit, int *error = nullptr)
{
    const auto failed = [error] {
        if (error)
            *error = errno;
        return false;
    };
    const int listFd = ::dup(folderFd);
    DIR *dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        const bool whole = failed();
        if (listFd >= 0)
            ::close(listFd);
        return whole;
    }
    bool whole = true;
    errno = 0;
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            const FileDescriptor inner(::openat(folderFd, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (!inner && errno == ENOENT) {
                // Gone since the folder was listed: nothing of it is there.
            } else if (!inner || fstat(inner.get(), &st) != 0) {
                whole = failed();
            } else if (!visit(inner.get(), st)) {
                whole = false;
                break;
            }
        }
        errno = 0;
    }
    if (errno != 0)
        whole = failed();
    closedir(dir);
    return whole;
}

// A disk's own parts (a btrfs subvolume has a device number of its own)
// lie on the mount; only another mount inside is refused.
Outcome oneMountAt(int entry, const struct stat &st, std::uint64_t mount, int depth)
{
    if (!S_ISDIR(st.st_mode))
        return {Verdict::Moved, 0};
    if (depth >= maxDepth)
        return {Verdict::Failed, ELOOP};
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    if (!folder)
        return {Verdict::Failed, errno};
    Outcome outcome{Verdict::Moved, 0};
    int error = 0;
    const bool whole = eachInside(
        folder.get(),
        [&](int inner, const struct stat &innerSt) {
            outcome = mountOf(inner) == mount ? oneMountAt(inner, innerSt, mount, depth + 1)
                                              : Outcome{Verdict::Failed, EBUSY};
            return outcome.verdict == Verdict::Moved;
        },
        &error);
    if (!whole && outcome.verdict == Verdict::Moved)
        return {Verdict::Failed, error};
    return outcome;
}

bool allOpenToAllAt(int entry, const struct stat &st, const Tree &tree, int depth)
{
    if (!openToAll(entry, st))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (depth >= maxDepth)
        return false;
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    return folder && eachInside(folder.get(), [&tree, depth](int inner, const struct stat &innerSt) {
               return !tree.holds(inner, innerSt) || allOpenToAllAt(inner, innerSt, tree, depth + 1);
           });
}

// A folder always (so the user can empty it from the Trash), after
// everything inside it; a file or a link only when it has no other name
// elsewhere, which would be given away with it; a device never, nor
// anything on another mount. A folder stays root's until its contents are
// done, so nothing can be put in the place of what was looked at.
void handOverAt(int entry, const struct stat &st, uid_t uid, const Tree &tree, int depth)
{
    if (S_ISDIR(st.st_mode)) {
        if (depth < maxDepth) {
            const FileDescriptor folder(::openat(entry, ".", openFolder));
            if (folder)
                eachInside(folder.get(), [uid, &tree, depth](int inner, const struct stat &innerSt) {
                    if (tree.holds(inner, innerSt))
                        handOverAt(inner, innerSt, uid, tree, depth + 1);
                    return true;
                });
        }
        fchownat(entry, "", uid, gid_t(-1), AT_EMPTY_PATH);
    } else if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && st.st_nlink <= 1) {
        fchownat(entry, "", uid, gid_t(-1), AT_EMPTY_PATH);
    }
}

} // namespace

bool openToAll(int fd, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return true;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return false;
    const mode_t everyone = S_ISDIR(st.st_mode) ? 0555 : 0444;
    if ((st.st_mode & everyone) != everyone)
        return false;
    // Through the descriptor's own entry in /proc: one opened O_PATH takes no
    // attribute calls of its own.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (getxattr(path, "system.posix_acl_access", nullptr, 0) >= 0)
        return false;
    return errno == ENODATA || errno == ENOTSUP;
}

std::uint64_t mountOf(int fd)
{
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &st) != 0 || !(st.stx_mask & STATX_MNT_ID))
        return 0;
    return st.stx_mnt_id;
}

Outcome oneMount(int entry, const struct stat &st)
{
    if (!S_ISDIR(st.st_mode))
        return {Verdict::Moved, 0};
    const std::uint64_t mount = mountOf(entry);
    // A system that cannot tell mounts apart cannot tell what the tree is.
    if (mount == 0)
        return {Verdict::Failed, ENOSYS};
    return oneMountAt(entry, st, mount, 0);
}

bool allOpenToAll(int entry, const struct stat &st)
{
    return allOpenToAllAt(entry, st, treeOf(entry, st), 0);
}

void handOver(int entry, const struct stat &st, uid_t uid)
{
    handOverAt(entry, st, uid, treeOf(entry, st), 0);
}

} // namespace AdminMover
