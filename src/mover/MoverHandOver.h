#pragma once

#include "AdminMover.h"
#include "MoverAccount.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <utility>
#include <vector>

// What the mover gives the user: only what the Trash needs for its owner to
// empty it, root's folders; every file, link, FIFO, socket and device keeps
// its owner, group and mode, and another account's folder stays that
// account's. So that the caller ends able to read, write or connect to
// nothing they could not before, an item moves only when they could
// already reach all of it: a shared item when every account could read all
// of it, one of the home when the caller could list and enter each folder
// in it; and only when nothing in it is a third account's, which is never
// the caller's to take, and no folder in it lets another account write in
// it, which could put a third account's entry there after any look. Each
// folder is judged before anything in it is looked at, so nothing about
// what a folder out of reach holds shows in the answer; and
// only the folders so judged are given, never one that came into the tree
// since. Every entry is looked at and changed through a descriptor of the
// entry itself, never by a name. A tree is what lies on its own mount: a
// folder bound there from elsewhere on the same disk has the same device
// number, and a rename carries such a mount along with the folder holding
// it.
namespace AdminMover {

// How many levels below an item a walk by descriptors goes: a tree deeper
// is neither looked into nor given (TooDeep). A walk holds at most
// `descriptorsPerLevel` at once on each level.
constexpr int maxDepth = 256;
constexpr int descriptorsPerLevel = 3;

// The mount the entry held by `fd` is on; 0 when the system cannot say.
[[nodiscard]] std::uint64_t mountOf(int fd);

// Whether every account could read the entry held by `fd` (looked at as
// `st`): a folder that its owner, its group and everyone else may list and
// enter, any other file they may all read, a link; never a device, nor an
// entry with an access control list, which can shut out one account.
[[nodiscard]] bool openToAll(int fd, const struct stat &st);

// Whether an account other than `caller` and root may write in the entry
// held by `fd` (looked at as `st`), a folder: everyone may, sticky or not,
// or its group may, unless it is `caller`'s own folder of `caller`'s own
// group without an access list. A named account an access list lets write
// shows in the group's bits, which are then the list's mask. What such a
// folder holds can change after any look, and a name in it can come to
// name another account's entry.
[[nodiscard]] bool othersMayWrite(int fd, const struct stat &st, const Account &caller);

// The folders a check looked inside, by identity.
class Checked
{
public:
    void add(const struct stat &st);
    void seal();
    [[nodiscard]] bool holds(const struct stat &st) const;

private:
    std::vector<std::pair<dev_t, ino_t>> m_folders;
};

struct TreeCheck {
    // Moved when all of it may go; OtherAccount at the first entry neither
    // the caller's nor root's; OthersMayWrite at the first folder another
    // account may write in; NotReadable at the first entry out
    // of reach; HoldsMount when a disk is mounted or a folder bound somewhere
    // in it; TooDeep for folders nested deeper than maxDepth; Failed with
    // why when it could not all be looked at.
    Outcome outcome{Verdict::Moved, 0};
    Checked folders; // the folders looked inside, when it may go
};

// Checks the entry held by `entry` (looked at as `st`) and everything in
// it: that each entry is `caller`'s or root's, that no folder in it lets
// another account write in it (othersMayWrite), and for an item of the
// caller's home, that `caller` may list and enter each folder; for a shared
// item, that every account could read each entry (openToAll).
[[nodiscard]] TreeCheck checkWithinReach(int entry, const struct stat &st, const Account &caller);
[[nodiscard]] TreeCheck checkOpenToAll(int entry, const struct stat &st, const Account &caller);

// Gives `caller` the folders of root's in the moved entry held by `entry`
// (opened O_PATH|O_NOFOLLOW, so a link is the link itself) that its check
// looked inside, innermost first, with the caller's own group; each looked
// at again just before, and kept root's when another account may write in
// it now.
void handOver(int entry, const Account &caller, const Checked &checked);

} // namespace AdminMover
