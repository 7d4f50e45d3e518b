#include "MoverHandOver.h"

#include "FileDescriptor.h"
#include "MoverReach.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace AdminMover {

namespace {

// A walk by descriptors holds a few per level; below this many levels a
// tree is neither looked into nor given.
constexpr int maxDepth = 256;

// Calls `visit` with each entry inside the folder `folderFd` that is on the
// disk `dev`, held O_PATH|O_NOFOLLOW, until it answers false. False when
// the folder could not be read whole, an entry could not be looked at, or
// a visit answered false.
template <typename Visit>
bool eachInside(int folderFd, dev_t dev, const Visit &visit)
{
    const int listFd = ::dup(folderFd);
    DIR *dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    bool whole = true;
    errno = 0;
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            const FileDescriptor inner(::openat(folderFd, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (!inner || fstat(inner.get(), &st) != 0) {
                whole = false;
            } else if (st.st_dev == dev && !visit(inner.get(), st)) {
                whole = false;
                break;
            }
        }
        errno = 0;
    }
    if (errno != 0)
        whole = false;
    closedir(dir);
    return whole;
}

bool allOpenToAllAt(int entry, const struct stat &st, int depth)
{
    if (!openToAll(entry, st))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    if (depth >= maxDepth)
        return false;
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    return folder && eachInside(folder.get(), st.st_dev, [depth](int inner, const struct stat &innerSt) {
               return allOpenToAllAt(inner, innerSt, depth + 1);
           });
}

// A folder always (so the user can empty it from the Trash), after
// everything inside it; a file or a link only when it has no other name
// elsewhere, which would be given away with it; a device never. A folder
// stays root's until its contents are done, so nothing can be put in the
// place of what was looked at.
void handOverAt(int entry, const struct stat &st, uid_t uid, int depth)
{
    if (S_ISDIR(st.st_mode)) {
        if (depth < maxDepth) {
            const FileDescriptor folder(::openat(entry, ".", openFolder));
            if (folder)
                eachInside(folder.get(), st.st_dev, [uid, depth](int inner, const struct stat &innerSt) {
                    handOverAt(inner, innerSt, uid, depth + 1);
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

bool allOpenToAll(int entry, const struct stat &st)
{
    return allOpenToAllAt(entry, st, 0);
}

void handOver(int entry, const struct stat &st, uid_t uid)
{
    handOverAt(entry, st, uid, 0);
}

} // namespace AdminMover
