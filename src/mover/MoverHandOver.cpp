#include "MoverHandOver.h"

#include "FileDescriptor.h"
#include "MoverReach.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// Whether `fits` holds for the entry and for everything inside it that lies
// in `tree`, looked at folder by folder through descriptors.
template <typename Fits>
bool allFit(int entry, const struct stat &st, const Tree &tree, const Fits &fits, int depth = 0)
{
    if (!fits(entry, st))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (depth >= maxDepth)
        return false;
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    return folder && eachInside(folder.get(), [&](int inner, const struct stat &innerSt) {
               return !tree.holds(inner, innerSt) || allFit(inner, innerSt, tree, fits, depth + 1);
           });
}

// Whether `caller` may list and enter the folder held by `fd`.
bool listable(const Account &caller, int fd, const struct stat &st)
{
    return S_ISDIR(st.st_mode) && caller.may(fd, st, R_OK | X_OK);
}

// A folder of root's that the caller may list and enter, after everything
// inside it: the Trash's owner must be able to empty it. Nothing else
// changes hands: a file keeps its owner, so what only root or another
// account may read, write or connect to stays so; and a folder stays root's
// until its contents are done, so nothing can be put in the place of what
// was looked at.
void handOverAt(int entry, const struct stat &st, const Account &caller, const Tree &tree, int depth)
{
    if (!listable(caller, entry, st) || depth >= maxDepth)
        return;
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    if (!folder)
        return;
    eachInside(folder.get(), [&](int inner, const struct stat &innerSt) {
        if (tree.holds(inner, innerSt))
            handOverAt(inner, innerSt, caller, tree, depth + 1);
        return true;
    });
    if (st.st_uid == 0)
        fchownat(entry, "", caller.uid, gid_t(-1), AT_EMPTY_PATH);
}

} // namespace

bool openToAll(int fd, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return true;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return false;
    const mode_t everyone = S_ISDIR(st.st_mode) ? 0555 : 0444;
    return (st.st_mode & everyone) == everyone && !hasAccessList(fd);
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
    return allFit(entry, st, treeOf(entry, st), openToAll);
}

bool allWithinReach(int entry, const struct stat &st, const Account &caller)
{
    return allFit(entry, st, treeOf(entry, st), [&caller](int fd, const struct stat &inner) {
        return !S_ISDIR(inner.st_mode) || listable(caller, fd, inner);
    });
}

void handOver(int entry, const struct stat &st, const Account &caller)
{
    handOverAt(entry, st, caller, treeOf(entry, st), 0);
}

} // namespace AdminMover
