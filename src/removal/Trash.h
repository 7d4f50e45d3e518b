#pragma once

#include "Process.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Moving items to the user's Trash, and two small system services that live
// beside it: running a command-line tool and probing Full Disk Access.
// Nothing here deletes: an item is either moved to the Trash as the desktop
// keeps it, or moved into a dated folder inside the Trash by one shell script
// run with the administrator password. Every function is synchronous, keeps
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
    // The Trash of the item's disk, when it may not be used (a link, or not
    // this user's); empty otherwise.
    QByteArray unusableTrash = {};
};

// What a move hands its work to: the system's own unless a caller hands in
// others (a test's stand-in Trash or password prompt); an empty member is
// the system's own.
struct Movers {
    // Moves one item, given its path; nullopt on success.
    std::function<std::optional<MoveError>(const QString &path)> item = {};
    // Runs a privileged script's shell text (the system's own: pkexec
    // /bin/sh, the text on its standard input); answers the exit status as
    // adminOutcomeOf reads it.
    std::function<int(const QByteArray &shellText)> admin = {};
};

// The move of one item (a file, a folder or a link, never followed), the
// entry `name` of the open folder `folderFd`, to the Trash of its disk, with
// the entry the desktop needs to put it back at `path`: never over anything,
// never copied across devices, never into a Trash that is a link or not
// this user's (FreedesktopTrash::move). nullopt on success.
[[nodiscard]] std::optional<MoveError> trashItem(int folderFd, const QByteArray &name, const QByteArray &path,
                                                 const Movers &movers = {});

// Where one location of a move ended up: the list of Result it joins.
// Refused is the last look before the move turning it down (a folder on its
// way changed since the scan); it joins `failed`.
enum class Outcome { Moved, NeedsAdmin, Failed, Bloqueado, Missing, Refused };

// Moves the entry `name` of the open folder `folderFd` (at `path`) with
// trashItem and sorts a failure; Missing when nothing is there, not even a
// dangling link. A failed move leaves its reason in `why` when given.
[[nodiscard]] Outcome moveAt(int folderFd, const QByteArray &name, const QByteArray &path, MoveError *why = nullptr,
                             const Movers &movers = {});
// The same for a location (the file system's bytes), its folder opened as
// the path leads.
[[nodiscard]] Outcome moveOne(const QByteArray &path, MoveError *why = nullptr, const Movers &movers = {});

// Moves each location with moveOne, in order, and lists where each ended up.
[[nodiscard]] Result move(const QStringList &paths, const Movers &movers = {});
// Adds `path` to the list of `result` that `outcome` names.
void record(Result &result, Outcome outcome, const QString &path);

// Whether moving the item needs the administrator password: its folder is
// not writable by us, or it belongs to another account.
[[nodiscard]] bool needsAdmin(const QString &path);
[[nodiscard]] bool needsAdmin(const QByteArray &path);

// Whether a failed move is the system refusing to move an application
// bundle (".app" refused with EPERM).
[[nodiscard]] bool bloqueadoPeloMacOS(const MoveError &error, const QString &path);

// How a move with the administrator password ended.
enum class AdminOutcome {
    Done,        // the script ran and every step of it succeeded
    Cancelled,   // the user dismissed the password dialog
    Unavailable, // no way to ask for the password here: no pkexec, no
                 // authentication agent, or the system does not authorise it
    Failed,      // the script ran and a step failed, or it never finished
};

struct AdminResult {
    AdminOutcome outcome = AdminOutcome::Done;
    QByteArrayList stayed; // the paths still in place afterwards, in order

    friend bool operator==(const AdminResult &, const AdminResult &) = default;
};

// Moves the items (the file system's bytes) into a new dated folder inside
// the Trash with one shell script run with the administrator password, and
// says how that ended and which items are still in place. An empty list is
// Done at once and asks nothing. Blocks while the password dialog is open,
// at most adminTimeoutSeconds.
AdminResult moveWithAdmin(const QByteArrayList &paths, const Movers &movers = {});
AdminResult moveWithAdmin(const QByteArrayList &paths, const QDateTime &when, const Movers &movers = {});
// Long enough to find and type a password.
constexpr int adminTimeoutSeconds = 300;

// The outcome a privileged runner's exit status stands for: pkexec answers
// 126 when the dialog is dismissed and 127 when it cannot authorise (no
// agent, not allowed); the script's own status (0, or 1 when a step failed)
// otherwise. Negative: pkexec is missing or could not start (-1), or it was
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

// The parts of the administrator move. Paths and shell text are the file
// system's bytes, so a name that is not valid text reaches the shell as it is.
// "Esfrelo " and the date as "yyyy-MM-dd HH.mm.ss".
QString datedFolderName(const QDateTime &when);
// Puts the bytes between single quotes, each ' written as '\''.
QByteArray quoted(const QByteArray &text);
// The shell commands that move `paths` into numbered folders of
// `datedFolder`, joined with "; ". A failed move or the final chown makes
// the script end with status 1; it always runs every step.
QByteArray adminShellText(const QByteArrayList &paths, const QByteArray &datedFolder, uint uid);
// The privileged script that runs `shellText`.
QByteArray appleScriptSource(const QByteArray &shellText);
// The shell text a privileged script runs; nullopt for any other script.
std::optional<QByteArray> shellTextOf(const QByteArray &appleScriptSource);

// Test seam; nullopt restores the real answer.
void setFullDiskAccessOverride(std::optional<bool> granted);

} // namespace Trash
