#pragma once

#include "AdminMover.h"
#include "FreedesktopTrash.h"
#include "ItemIdentity.h"
#include "Process.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Moving items to the user's Trash, and two small system services that live
// beside it: running a command-line tool and probing Full Disk Access.
// Nothing here deletes: an item is either moved to the Trash as the desktop
// keeps it, or moved there by our own mover run as root with the
// administrator password. Every function is synchronous, keeps
// no state and may run on any thread.
namespace Trash {

// Where each location of a batch move ended up, in input order. A location
// that does not exist lands in no list.
struct Result {
    QStringList moved;      // now in the Trash
    QStringList needsAdmin; // the move failed and needs the administrator password
    QStringList failed;     // the move failed for another reason
    QStringList bloqueados; // applications the system refused to move

    friend bool operator==(const Result &, const Result &) = default;
};

// Why an item could not be moved to the Trash.
struct MoveError {
    int posixCode = 0; // the POSIX error behind the failure, 0 when not known
    // The Trash of the item's disk, when it could not take the item, what
    // stands there (a link, another user's, one that could not be made,
    // ...) and which part of it ("files", "info"; empty for the folder
    // itself); empty and Usable otherwise.
    QByteArray trash = {};
    FreedesktopTrash::State trashState = FreedesktopTrash::State::Usable;
    QByteArray trashPart = {};
    // The entry was no longer the item its finder saw: it stayed, or, with
    // `replacementInTrash`, what stood in its place was renamed into the
    // Trash and could not be put back, so it is there with its restore entry.
    bool changed = false;
    bool replacementInTrash = false;
    // A folder with something mounted inside it, which stays where it is.
    bool holdsMount = false;
    // An item with a third account's entry in it, a folder in it another
    // account may write in, or a folder in it that could not be listed,
    // which stays where it is: no password moves it either.
    Ownership::Found ownership = Ownership::Found::Nothing;
    // An item of the user's holding a folder of root's: only the
    // administrator step, which hands such folders over, moves it.
    bool rootsFolder = false;
    // The move could not be written down in the Trash journal
    // (FreedesktopTrash::Moved::journalError, also in `posixCode`): the
    // item stayed, whatever its rights.
    bool unjournaled = false;
};

// How a run of the administrator step's mover ended.
struct AdminRun {
    int status = 0;    // as adminOutcomeOf reads it
    QByteArray report; // the mover's standard output
};

// What a move hands its work to: the system's own unless a caller hands in
// others (a test's stand-in Trash or password prompt); an empty member is
// the system's own.
struct Movers {
    // Moves one item, given its path; nullopt on success.
    std::function<std::optional<MoveError>(const QString &path)> item = {};
    // Runs the mover as root with its list on standard input (the system's
    // own: pkexec and "varrelo-mover"); answers its exit status, as
    // adminOutcomeOf reads it, and its report.
    std::function<AdminRun(const QByteArray &moverInput)> admin = {};
};

// The move of one item (a file, a folder or a link, never followed), the
// entry `name` of the open folder `folderFd`, to the Trash of its disk, with
// the entry the desktop needs to put it back at `path`: never over anything,
// never copied across devices, never into a Trash that is a link or not
// this user's, never an entry that is no longer `seen` at the rename, never
// a folder with a disk mounted inside (FreedesktopTrash::move). nullopt on
// success.
[[nodiscard]] std::optional<MoveError> trashItem(int folderFd, const QByteArray &name, const QByteArray &path,
                                                 const Movers &movers = {},
                                                 const std::optional<ItemIdentity> &seen = std::nullopt);

// Why trashItem would leave the entry `name` of `folderFd` (at `path`) by
// the move's own rules, whatever Trash takes it (FreedesktopTrash::refusal);
// nullopt when none stands in the way, or nothing is there. Moves nothing.
[[nodiscard]] std::optional<MoveError> refusalAt(int folderFd, const QByteArray &name, const QByteArray &path);

// Where one location of a move ended up: the list of Result it joins.
// Refused is the last look before the move turning it down (a folder on its
// way changed since the scan, or the item is no longer the one its finder
// saw); it joins `failed`.
enum class Outcome { Moved, NeedsAdmin, Failed, Bloqueado, Missing, Refused };

// Moves the entry `name` of the open folder `folderFd` (at `path`) with
// trashItem and sorts a failure; Missing when nothing is there, not even a
// dangling link. With `seen`, an entry that is no longer that item, up to
// the rename itself, is Refused. A failed move leaves its reason in `why`
// when given.
[[nodiscard]] Outcome moveAt(int folderFd, const QByteArray &name, const QByteArray &path, MoveError *why = nullptr,
                             const Movers &movers = {}, const std::optional<ItemIdentity> &seen = std::nullopt);
// The same for a location (the file system's bytes), its folder opened as
// the path leads.
[[nodiscard]] Outcome moveOne(const QByteArray &path, MoveError *why = nullptr, const Movers &movers = {});

// Moves each location with moveOne, in order, and lists where each ended up.
[[nodiscard]] Result move(const QStringList &paths, const Movers &movers = {});
// Adds `path` to the list of `result` that `outcome` names.
void record(Result &result, Outcome outcome, const QString &path);

// Whether moving the item needs the administrator password: its folder is
// not writable by us, it belongs to another account, or it holds a folder
// of root's (looked through as the move looks, Ownership::look).
[[nodiscard]] bool needsAdmin(const QString &path);
[[nodiscard]] bool needsAdmin(const QByteArray &path);
// The same for the entry `name` of the open folder `folderFd`.
[[nodiscard]] bool needsAdminAt(int folderFd, const QByteArray &name);

// Whether the password would not move the item either: an item of the home
// whose folder the user could not take it out of by themselves, as the
// administrator step's mover decides it (AdminMover::Account::mayTakeOut).
// The entry `name` of the open folder `folderFd`, at `path`.
[[nodiscard]] bool lockedInAt(int folderFd, const QByteArray &name, const QByteArray &path);
[[nodiscard]] bool lockedIn(const QByteArray &path);

// Whether a failed move is the system refusing to move an application
// bundle (".app" refused with EPERM).
[[nodiscard]] bool bloqueadoPeloMacOS(const MoveError &error, const QString &path);

// How a move with the administrator password ended.
enum class AdminOutcome {
    Done,        // each item's end is known: it moved, was already gone, or
                 // stayed with the mover's reason (a mover cut short is read
                 // off the disk, item by item)
    Cancelled,   // the user dismissed the password dialog
    Unavailable, // no way to ask for the password here: no pkexec, no
                 // authentication agent, or the system does not authorise it
    Failed,      // the mover never finished, or its report does not hold, and
                 // an item it did not answer for is still in its place
    Unfinished,  // the mover never finished, and an item it moved is in the
                 // Trash with folders of root's it did not hand over yet,
                 // which the user cannot delete from there; every item's end
                 // is known, as for Done
};

// Whether a step that ended so told how every item ended (Done, or
// Unfinished: what it moved is in the Trash).
[[nodiscard]] constexpr bool answered(AdminOutcome outcome)
{
    return outcome == AdminOutcome::Done || outcome == AdminOutcome::Unfinished;
}

// One item for the administrator step: where it is, the folder it was found
// under as the search found it, and what it was when the user saw it.
struct AdminItem {
    SearchRoot root;
    QByteArray path;
    ItemIdentity seen;
};

struct AdminResult {
    AdminOutcome outcome = AdminOutcome::Done;
    QList<AdminMover::Outcome> items; // one per item, in order
    // The home Trash as this account found it before asking, when it could
    // not take anything: nothing was asked then, and every item is
    // TrashUnusable.
    FreedesktopTrash::State trashState = FreedesktopTrash::State::Usable;
    int trashError = 0;
    QByteArray trashPart = {};
    // Why the move could not be written down in the Trash journal before
    // asking (as FreedesktopTrash::Moved::journalError): nothing was asked
    // then, and every item Failed with it. 0 otherwise.
    int journalError = 0;

    friend bool operator==(const AdminResult &, const AdminResult &) = default;
};

// Moves the items into the user's Trash, each with its own restore entry,
// by running the mover ("varrelo-mover", beside the application) as root
// through pkexec, and says how that ended and how each item ended. Nothing
// moves that is not still the item it was, reached the way it was found,
// and nothing is asked before the reservations the mover may make are
// written down in the Trash journal, as every move's are.
// An empty list is Done at once and asks nothing. Blocks while the password
// dialog is open, at most adminTimeoutSeconds. With `allOrNone`, the mover
// checks every item before any moves and moves none when one would stay;
// those it held back for another are HeldBack.
AdminResult moveWithAdmin(const QList<AdminItem> &items, const Movers &movers = {}, bool allOrNone = false);
// Long enough to find and type a password.
constexpr int adminTimeoutSeconds = 300;

// The outcome a privileged runner's exit status stands for: pkexec answers
// 126 when the dialog is dismissed and 127 when it cannot authorise (no
// agent, not allowed); the mover's own status otherwise (0, or 1 when an
// item stayed: both a mover that ran to its end, whose report then tells
// each item). Negative: pkexec is missing or could not start (-1), or it was
// ended after the time-out (-2).
[[nodiscard]] AdminOutcome adminOutcomeOf(int exitStatus);

// Runs a tool with an argument list through Process::run (never a shell,
// its input closed, two minutes at most): whether it started, how it ended
// and its standard output, so a caller can tell a tool that failed from one
// that did its work.
[[nodiscard]] Process::Result run(const QString &program, const QStringList &arguments);

// Unloads a per-user launch agent; the answer is ignored.
void bootoutUserAgent(const QString &path);

// Whether the application may read other applications' data. This system
// has no such guard, so access is granted unless overridden, by the test
// seam or by VARRELO_ACESSO_TOTAL=0 in the environment.
[[nodiscard]] bool hasFullDiskAccess();

// Test seam; nullopt restores the real answer.
void setFullDiskAccessOverride(std::optional<bool> granted);

} // namespace Trash
