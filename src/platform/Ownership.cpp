/*
 * Judges an item by who owns it and what lies below it. The item and the folder holding it are
 * judged first; if the item is a folder that may be entered, a TreeWalk then hands each entry to a
 * visitor. All of them feed one Tally, whose verdict is returned.
 */
#include "Ownership.h"

#include "TreeWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Ownership {

namespace {

constexpr unsigned ownerFields = STATX_TYPE | STATX_MODE | STATX_INO | statFields;

// Every entry below a folder, judged by its owner: links by their own
// owner, never followed.
class OwnerLook final : public TreeWalk::Visitor
{
public:
    explicit OwnerLook(uid_t user) : tally(user) {}

    bool visit(const TreeWalk::Entry &entry) override
    {
        return tally.meet(entry.dirFd, entry.name, entry.st);
    }

    void leave(int, const char *, bool opened) override
    {
        if (!opened)
            tally.unlisted();
    }

    Tally tally;
};

} // namespace

Found look(int folderFd, const char *name, uid_t user, bool *rootsFolder)
{
    if (rootsFolder)
        *rootsFolder = false;
    struct statx st {};
    if (statx(folderFd, name, TreeWalk::statFlags, ownerFields, &st) != 0)
        return errno == ENOENT ? Found::Nothing : Found::Unlisted;
    OwnerLook owners(user);
    const auto found = [&owners, rootsFolder] {
        if (rootsFolder)
            *rootsFolder = owners.tally.rootsFolder();
        return owners.tally.found();
    };
    const bool enter = owners.tally.meet(folderFd, name, st);
    // Asked even when the item may not be entered, so a plain file of the user's in a folder
    // others may write in still gives OthersMayWrite.
    owners.tally.heldIn(folderFd);
    if (!enter || owners.tally.found() == Found::OtherAccount)
        return found();
    // The name can come to mean another folder between the statx and this open, so the
    // descriptor's device and inode must match those judged. A mismatch counts as Unlisted unless
    // something graver was already found.
    const int fd = openat(folderFd, name, TreeWalk::openFlags);
    struct statx opened {};
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH, STATX_INO, &opened) != 0 || TreeWalk::device(opened) != TreeWalk::device(st)
        || opened.stx_ino != st.stx_ino) {
        if (fd >= 0)
            ::close(fd);
        owners.tally.unlisted();
        return found();
    }
    TreeWalk::Options options;
    options.mask = statFields;
    options.reportLinks = true;
    if (!TreeWalk(owners, options).run(fd))
        owners.tally.unlisted();
    return found();
}

} // namespace Ownership
