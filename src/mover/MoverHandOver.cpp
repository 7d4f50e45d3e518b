#include "MoverHandOver.h"

#include "FileDescriptor.h"
#include "MoverReach.h"
#include "Ownership.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace AdminMover {

namespace {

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

// Judges the entry held by `entry` (looked at as `st`) by `fits`, which
// answers Moved for one that may go, before anything inside it is looked
// at, then each entry inside a folder that fits: one on another mount is
// refused, one of the same mount (a disk's own parts, as a btrfs subvolume
// with a device number of its own) is judged in turn. Each folder looked
// inside joins `checked`.
template <typename Fits>
Outcome walk(int entry, const struct stat &st, std::uint64_t mount, const Fits &fits, Checked &checked, int depth)
{
    if (const Verdict verdict = fits(entry, st); verdict != Verdict::Moved)
        return {verdict, 0};
    if (!S_ISDIR(st.st_mode))
        return {Verdict::Moved, 0};
    if (depth >= maxDepth)
        return {Verdict::TooDeep, 0};
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    if (!folder)
        return {Verdict::Failed, errno};
    checked.add(st);
    Outcome outcome{Verdict::Moved, 0};
    int error = 0;
    const bool whole = eachInside(
        folder.get(),
        [&](int inner, const struct stat &innerSt) {
            outcome = mountOf(inner) == mount ? walk(inner, innerSt, mount, fits, checked, depth + 1)
                                              : Outcome{Verdict::HoldsMount, 0};
            return outcome.verdict == Verdict::Moved;
        },
        &error);
    if (!whole && outcome.verdict == Verdict::Moved)
        return {Verdict::Failed, error};
    return outcome;
}

template <typename Fits>
TreeCheck check(int entry, const struct stat &st, const Fits &fits)
{
    TreeCheck result;
    const std::uint64_t mount = mountOf(entry);
    // A system that cannot tell mounts apart cannot tell what the tree is.
    if (mount == 0) {
        result.outcome = {Verdict::Failed, ENOSYS};
        return result;
    }
    result.outcome = walk(entry, st, mount, fits, result.folders, 0);
    result.folders.seal();
    return result;
}

// Whether the entry looked at as `st` is the caller's own or root's: what
// is a third account's is never the caller's to take, as on the user's own
// moves.
bool callersOrRoots(const struct stat &st, const Account &caller)
{
    return !Ownership::thirdAccounts(st.st_uid, caller.uid);
}

// The rules every entry of an item meets, whatever its place, before the
// place's own: nothing of a third account's, and no folder another account
// may write in.
Verdict ownAndClosed(int fd, const struct stat &st, const Account &caller)
{
    if (!callersOrRoots(st, caller))
        return Verdict::OtherAccount;
    if (othersMayWrite(fd, st, caller))
        return Verdict::OthersMayWrite;
    return Verdict::Moved;
}

// Each checked folder after everything inside it, so a folder stays root's
// until its contents are done and nothing can be put in the place of what
// was looked at: root's become the caller's, with the caller's group, which
// a setgid folder then hands on. A folder that came into the tree since
// its check, and all it holds, keeps its owner; so does one whose mode lets
// another account write in it now (only root could have changed it since).
void handOverAt(int entry, const struct stat &st, const Account &caller, std::uint64_t mount,
                const Checked &checked, int depth)
{
    if (!S_ISDIR(st.st_mode) || !checked.holds(st) || mountOf(entry) != mount || depth >= maxDepth)
        return;
    const FileDescriptor folder(::openat(entry, ".", openFolder));
    if (!folder)
        return;
    eachInside(folder.get(), [&](int inner, const struct stat &innerSt) {
        handOverAt(inner, innerSt, caller, mount, checked, depth + 1);
        return true;
    });
    if (st.st_uid == 0 && !othersMayWrite(entry, st, caller))
        fchownat(entry, "", caller.uid, caller.gid, AT_EMPTY_PATH);
}

} // namespace

// A folder another account may write in by the rule the user's own moves
// follow, or one not the caller's whose group may write in it at all, as
// the hand-over would give that to the caller's group. What such a folder
// holds can change after any look at it, and given to the caller, it would
// let them remove a third account's entry put there since; only root may
// change the mode of root's folder, so one without those bits holds nothing
// but what root or the caller put in it.
bool othersMayWrite(int fd, const struct stat &st, const Account &caller)
{
    if (!S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != caller.uid && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return true;
    // "." below the held descriptor is that very folder; the descriptor's
    // own entry under /proc is a link, whose access list is none.
    return Ownership::othersMayWriteAt(fd, ".", st.st_mode, st.st_uid, st.st_gid, caller.uid);
}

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

void Checked::add(const struct stat &st)
{
    m_folders.emplace_back(st.st_dev, st.st_ino);
}

void Checked::seal()
{
    std::sort(m_folders.begin(), m_folders.end());
}

bool Checked::holds(const struct stat &st) const
{
    return std::binary_search(m_folders.begin(), m_folders.end(), std::pair{st.st_dev, st.st_ino});
}

TreeCheck checkWithinReach(int entry, const struct stat &st, const Account &caller)
{
    return check(entry, st, [&caller](int fd, const struct stat &inner) {
        if (const Verdict verdict = ownAndClosed(fd, inner, caller); verdict != Verdict::Moved)
            return verdict;
        return !S_ISDIR(inner.st_mode) || caller.may(fd, inner, R_OK | X_OK) ? Verdict::Moved : Verdict::NotReadable;
    });
}

TreeCheck checkOpenToAll(int entry, const struct stat &st, const Account &caller)
{
    return check(entry, st, [&caller](int fd, const struct stat &inner) {
        if (const Verdict verdict = ownAndClosed(fd, inner, caller); verdict != Verdict::Moved)
            return verdict;
        return openToAll(fd, inner) ? Verdict::Moved : Verdict::NotReadable;
    });
}

void handOver(int entry, const Account &caller, const Checked &checked)
{
    struct stat st {};
    if (fstat(entry, &st) == 0)
        handOverAt(entry, st, caller, mountOf(entry), checked, 0);
}

} // namespace AdminMover
