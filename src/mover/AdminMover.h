#pragma once

#include "ItemIdentity.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The administrator step's mover: the part that runs as root under pkexec,
// in an executable of its own beside the application ("varrelo-mover"). It
// is handed its list on standard input as data (NUL-ended fields, nothing
// quoted, nothing read as a command), and trusts it for nothing but which
// items are meant: any process of the user can start it through the same
// prompt. Where it may act (the caller's home from the account database,
// and the few shared folders the application lists from), which service it
// switches off and what it gives the user it decides itself
// (MoverPlaces.h, MoverHandOver.h). Each item is reached from its place
// folder by folder with O_NOFOLLOW, held by a descriptor, checked through
// it to be the one the user was shown, and renamed with RENAME_NOREPLACE
// between folder descriptors into the user's Trash, with a restore entry of
// its own; what follows the rename is told and done through that held
// entry, and what the rename took in its place leaves the Trash only for a
// folder of the user's own (MoverTrash.h). Plain C++ over POSIX calls: the
// root side starts no Qt, reads no settings and no environment beyond
// PKEXEC_UID.
namespace AdminMover {

struct FolderIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

struct Item {
    // The folder the item was found under; with its identity, only that
    // very folder.
    std::string root;
    std::optional<FolderIdentity> rootIdentity;
    std::string path; // absolute, at or below root
    ItemIdentity seen; // the item as the user was shown it
    friend bool operator==(const Item &, const Item &) = default;
};

struct Request {
    uid_t uid = 0;      // the user whose Trash takes the items
    std::string trash;  // that Trash folder (with "files" and "info")
    FolderIdentity trashIdentity;
    // The items go all or none: every one is checked before any moves, and
    // when one would stay, none moves.
    bool allOrNone = false;
    std::vector<Item> items;
    friend bool operator==(const Request &, const Request &) = default;
};

// How one item ended.
enum class Verdict {
    Moved,         // in the Trash, root's folders in it given to the user
    Missing,       // nothing there any more
    Changed,       // something else is there now than what was shown
    Displaced,     // it left its place during the move, but another program took it elsewhere than the Trash
    LinkedFolder,  // a folder on the way is a link now
    OtherDevice,   // a folder on the way, or the item, is another mount
    OutsideRoot,   // the path does not lie below the folder it was found under
    RootChanged,   // the folder it was found under is a link, or another one now
    TrashUnusable, // the Trash is a link, not this user's, not in their home, or went away during the move
    Failed,        // the system refused the move (error says why)
    NotRun,        // the mover never reached it (dismissed, cannot ask, ended early)
    NotAllowed,    // not in a place the mover acts in; nothing was looked at
    NotReadable,   // something on its way or in it the user could not reach by themselves
                   // (for a shared item: that not everyone could read)
    OtherAccount,  // something in it is another account's than the user's or root's
    OthersMayWrite, // a folder of root's in it lets another account than root write in it
    LockedIn,      // its folder is one the user may not take it out of (for an item of the home)
    HoldsMount,    // a disk is mounted, or a folder bound, somewhere inside it
    HeldBack,      // it could go, but another item of an all-or-none list stayed
    TooDeep,       // folders lie nested in it deeper than a walk by descriptors goes (maxDepth)
    TooMany,       // an all-or-none list longer than the mover may hold at once; nothing was looked at
    TrashBusy,     // another program held a lock on the Trash for longer than lockWait; nothing was looked at
};

struct Outcome {
    Verdict verdict = Verdict::NotRun;
    int error = 0; // the POSIX error of a Failed move
    // A unit's file Moved, whose service was left as it is: another file of
    // its name (the vendor's, which the moved one overrode) still loads.
    bool unitFileRemains = false;
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// How long the mover waits for its lock on the Trash: a start's sweep holds
// it only while it settles its journal, and any program of the caller's may
// hold one, which must not park a process of root's.
constexpr std::chrono::seconds lockWait{5};

// The most a list may take on standard input, and the most items in it.
constexpr std::size_t maxInput = std::size_t(16) << 20;
constexpr std::size_t maxItems = 100000;

[[nodiscard]] std::string encode(const Request &request);
// nullopt for anything that is not one well-formed list: a field missing or
// left over, a number that is not one, a relative path.
[[nodiscard]] std::optional<Request> decode(std::string_view input);

// The report on standard output: a line per item, "<index> <verdict>
// <error>", followed by " unit-file-remains" for a unit left on, and how
// it is read back; an item without a line is NotRun.
[[nodiscard]] std::string reportOf(const std::vector<Outcome> &outcomes);
[[nodiscard]] std::vector<Outcome> readReport(std::string_view report, std::size_t count);

// The whole mover over its input: checks the list and who asked (the list's
// account must be the caller: pkexec's PKEXEC_UID when given, else the
// account running the mover; a mover that is not root acts for its own
// account only), moves the items in order and writes the report. An
// all-or-none list has every item reached and checked first, each held by
// its descriptors (so a list longer than the descriptors the mover may hold
// is TooMany whole); when one would stay (one already gone does not count),
// none moves, and those that could have are HeldBack. Its checked items
// then move in order, each the very entry checked; once one stays (its
// rename refused, or something else taken in its place), the rest are
// HeldBack, and what moved stays in the Trash. From the moment the Trash is
// opened until the mover ends it holds a shared lock (flock) on the Trash
// folder, which the application's start-up sweep respects; one it cannot
// have within lockWait leaves every item TrashBusy. The exit
// status: 0 when every item moved (or was gone), 1 when one stayed, 2 for
// a list refused whole. Never 126 or 127, which pkexec keeps for a
// dismissed dialog and one that cannot be shown.
[[nodiscard]] int serve(std::string_view input, std::string &report, const char *pkexecUid);

} // namespace AdminMover
