#include "MoverReach.h"

#include "MoverHandOver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace AdminMover {

namespace {

// Why the folder `name` of `folder` could not be opened as a real folder:
// a link there answers ELOOP or ENOTDIR, as the kernel has it. The searched
// folder itself that is not one any more is another folder now.
Outcome whyNotOpened(int folder, const std::string &name, int error, bool searched)
{
    if (error == ENOENT)
        return {Verdict::Missing, 0};
    struct stat st {};
    const bool link = fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (link || error == ENOTDIR || error == ELOOP) {
        if (searched)
            return {Verdict::RootChanged, 0};
        return {link ? Verdict::LinkedFolder : Verdict::Changed, 0};
    }
    return {Verdict::Failed, error};
}

Reach refused(Outcome outcome)
{
    Reach reach;
    reach.outcome = outcome;
    return reach;
}

} // namespace

FileDescriptor openHome(const Parts &home, uid_t uid)
{
    FileDescriptor folder(::open(pathOf(home).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0 || st.st_uid != uid)
        return {};
    return folder;
}

Reach reachItem(int base, const Where &where, const std::optional<FolderIdentity> &rootIdentity,
                std::uint64_t trashMount, const Account &caller)
{
    Reach reach;
    // `folder` is the folder of the path's first `depth` names, `base` to
    // begin with; the last name is the item's. An item that is its own
    // searched folder is looked at in the folder holding it, whose disk it
    // must be on.
    const std::size_t first = where.shared ? 0 : where.base;
    const std::size_t last = where.parts.size() - 1;
    const std::size_t searched = where.root.size();
    FileDescriptor held;
    int folder = base;
    for (std::size_t depth = first;; ++depth) {
        struct stat st {};
        if (fstat(folder, &st) != 0)
            return refused({Verdict::Failed, errno});
        if (depth == searched && rootIdentity && (st.st_dev != rootIdentity->dev || st.st_ino != rootIdentity->ino))
            return refused({Verdict::RootChanged, 0});
        if (depth == std::min(searched, last))
            reach.dev = st.st_dev;
        else if (depth > searched && st.st_dev != reach.dev)
            return refused({Verdict::OtherDevice, 0});
        if (!where.shared && mountOf(folder) != trashMount)
            return refused({Verdict::OtherDevice, 0});
        // A folder another account may write in is told as such, whatever
        // else closes it: its own mode and access list say so, never what
        // it holds.
        if (where.shared ? !openToAll(folder, st) : !caller.may(folder, st, X_OK))
            return refused({othersMayWrite(folder, st, caller) ? Verdict::OthersMayWrite : Verdict::NotReadable, 0});
        if (depth == last)
            break;
        FileDescriptor next(::openat(folder, where.parts[depth].c_str(), openFolder));
        if (!next)
            return refused(whyNotOpened(folder, where.parts[depth], errno, depth + 1 == searched));
        held = std::move(next);
        folder = held.get();
    }
    reach.folder = held ? std::move(held) : FileDescriptor(::dup(base));
    if (!reach.folder)
        return refused({Verdict::Failed, errno});
    reach.name = where.parts[last];
    return reach;
}

} // namespace AdminMover
