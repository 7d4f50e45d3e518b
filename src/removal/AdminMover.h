#pragma once

#include "ItemIdentity.h"

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The administrator step's mover: the part that runs as root under pkexec,
// in an executable of its own beside the application ("varrelo-mover"). It
// is handed its list on standard input as data (NUL-ended fields, nothing
// quoted, nothing read as a command). For each item it opens the folder it
// was found under, checks that folder is still the one the scan found, opens
// every folder below it with O_NOFOLLOW, checks the item is still the one the
// user was shown, and renames it with RENAME_NOREPLACE between folder
// descriptors into the user's Trash, which it opened the same way and checked
// to be that user's. Each item gets its own restore entry, and only what
// moved is given to the user. Plain C++ over POSIX calls: the root side
// starts no Qt, reads no settings and no environment beyond PKEXEC_UID.
namespace AdminMover {

struct FolderIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    friend bool operator==(const FolderIdentity &, const FolderIdentity &) = default;
};

// What the service manager is told just before a service's file moves, so it
// does not run on from the Trash: a shared systemd unit is switched off (and
// a system one stopped); a launchd property list is booted out of the
// system's or the user's domain (launchctl, called as designed; it does not
// exist here and then does nothing).
enum class Stop { None, SystemUnit, GlobalUserUnit, LaunchdSystem, LaunchdUser };

struct Item {
    // The folder the item was found under, taken as its path leads now; the
    // item is opened from there. With its identity, only that very folder.
    std::string root;
    std::optional<FolderIdentity> rootIdentity;
    std::string path; // absolute, at or below root
    ItemIdentity seen; // the item as the user was shown it
    Stop stop = Stop::None;
    friend bool operator==(const Item &, const Item &) = default;
};

struct Request {
    uid_t uid = 0;      // the user whose Trash takes the items
    std::string trash;  // that Trash folder (with "files" and "info")
    FolderIdentity trashIdentity;
    std::vector<Item> items;
    friend bool operator==(const Request &, const Request &) = default;
};

// How one item ended.
enum class Verdict {
    Moved,         // in the Trash, given to the user
    Missing,       // nothing there any more
    Changed,       // something else is there now than what was shown
    LinkedFolder,  // a folder on the way is a link now
    OtherDevice,   // a folder on the way, or the item, is another mount
    OutsideRoot,   // the path does not lie below the folder it was found under
    RootChanged,   // the folder it was found under is another one now
    TrashUnusable, // the Trash is a link, or not this user's
    Failed,        // the system refused the move (error says why)
    NotRun,        // the mover never reached it (dismissed, cannot ask, ended early)
};

struct Outcome {
    Verdict verdict = Verdict::NotRun;
    int error = 0; // the POSIX error of a Failed move
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// The most a list may take on standard input, and the most items in it.
constexpr std::size_t maxInput = std::size_t(16) << 20;
constexpr std::size_t maxItems = 100000;

[[nodiscard]] std::string encode(const Request &request);
// nullopt for anything that is not one well-formed list: a field missing or
// left over, a number that is not one, a relative path.
[[nodiscard]] std::optional<Request> decode(std::string_view input);

// Tells the service manager to switch a service off: the tool's name, then
// its arguments, never through a shell.
using Tell = std::function<void(std::vector<std::string> arguments)>;
// The system's own tool, from the system's folders; a missing one does
// nothing.
void tellSystem(std::vector<std::string> arguments);

// Moves the list's items as the running account may, in order; one outcome
// per item. `now` is the deletion time the restore entries carry. A
// service is switched off through `tell` only once its place in the Trash is
// held, just before its file moves.
[[nodiscard]] std::vector<Outcome> run(const Request &request, std::time_t now, const Tell &tell = tellSystem);

// The report on standard output: a line per item, "<index> <verdict>
// <error>", and how it is read back; an item without a line is NotRun.
[[nodiscard]] std::string reportOf(const std::vector<Outcome> &outcomes);
[[nodiscard]] std::vector<Outcome> readReport(std::string_view report, std::size_t count);

// The whole mover over its input: checks the list and who asked (the user's
// account must be the pkexec caller's, PKEXEC_UID, when given; a mover that
// is not root moves only for its own account), runs it and writes the
// report. The exit status: 0 when every item moved (or was gone), 1 when
// one stayed, 2 for a list refused whole. Never 126 or 127, which pkexec
// keeps for a dismissed dialog and one that cannot be shown.
[[nodiscard]] int serve(std::string_view input, std::string &report, const char *pkexecUid);

// The name an item takes in the Trash on its `attempt`th try: its own, then
// followed by a space and the number, cut between characters where the
// restore entry's name would not fit.
[[nodiscard]] std::string trashName(const std::string &name, int attempt);

} // namespace AdminMover
