#pragma once

#include "FileDescriptor.h"
#include "SearchRoot.h"

#include <QByteArray>

// The last look at a removal candidate before it moves: the path is opened
// again folder by folder from the root its finder searched, never through a
// link, so a folder swapped for a link (or for a mount) since the scan is
// caught instead of followed. Every step is relative to the folder before
// it, so a path longer than the system's limit is looked at like any other.
// Paths are the file system's bytes. Synchronous; any thread.
namespace CandidateCheck {

enum class Verdict {
    Ok,           // every folder below the root is a real folder on the root's device
    Missing,      // nothing is there any more, not even a dangling link
    LinkedFolder, // a folder below the root is now a link
    OtherDevice,  // a folder on the way, or the candidate folder, is another mount
    OutsideRoot,  // the path does not lie below the root
    Unreachable,  // a folder on the way could not be opened (no permission)
    RootChanged,  // the root is a link now, or another folder than the one searched
};

struct Result {
    Verdict verdict = Verdict::Ok;
    // The folder where the walk stopped, for a log line; empty when it did not.
    QByteArray at;
    // When Ok: the folder holding the candidate, open, and the candidate's
    // name in it. A move acts through them, so nothing on the way can
    // change between this look and the move.
    FileDescriptor folder;
    QByteArray name;
};

// Opens the folder holding `path` below `root`: the root as the search saw
// it (when its identity was taken: the same folder, reached through a link
// only if it was a link then; otherwise the path as given, a link
// followed; a root stamped with its home is reached from the home with no
// link on the way, TreeWalk::openSearched, and one found a link now has
// changed), and below it every folder a real folder of the root's file
// system, opened with O_NOFOLLOW, each from the one before. The candidate
// itself may be a link (it then moves as a link, its target untouched) or a
// file; a candidate folder must not be a mount point. A candidate equal to
// the root is looked at in the root's parent, as its own last component.
// Both paths are absolute; "." and ".." components are refused as outside
// the root.
[[nodiscard]] Result check(const SearchRoot &root, const QByteArray &path);

// After a move: whether anything, even a dangling link, is still at `path`
// (the link itself looked at, never its target). Only a path that is surely
// gone (no such entry, or a folder on the way is no longer a folder) counts
// as gone; one that cannot be looked at (no permission) counts as still
// there, so a move that failed is never told as done.
[[nodiscard]] bool stillThere(const QByteArray &path);
// The same for a candidate found below `root`, looked at the way check()
// reaches it: a way that changed since the search (the root or a folder on
// it swapped for a link, or for another folder) says nothing of the item,
// which counts as still there whatever that way leads to now.
[[nodiscard]] bool stillThere(const SearchRoot &root, const QByteArray &path);

} // namespace CandidateCheck
