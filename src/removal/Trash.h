#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Moving items to the user's Trash, and two small system services that live
// beside it: running a command-line tool and probing Full Disk Access.
// Nothing here deletes: an item is either moved to the Trash by the file
// manager, or moved into a dated folder inside the Trash by one shell script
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

// Why the file manager could not move an item: the POSIX error behind the
// failure, 0 when it is not known.
struct MoveError {
    int posixCode = 0;
};

// The file manager's move of one item (a dangling link included) to the
// Trash, with the entry the desktop needs to put it back. Never copies
// across devices. An item whose name is too long for an entry named after
// it goes to the home Trash under a shortened name, its entry keeping the
// whole original path (EXDEV when it lies on another device). nullopt on
// success. It takes the file system's own bytes, so a name that is not
// valid text moves too.
[[nodiscard]] std::optional<MoveError> trashItem(const QByteArray &path);

// Where one location of a move ended up: the list of Result it joins.
enum class Outcome { Moved, NeedsAdmin, Failed, Bloqueado, Missing };

// Moves one location (the file system's bytes) with trashItem and sorts a
// failure; Missing when nothing is there, not even a dangling link. A failed
// move leaves its reason in `why` when given.
[[nodiscard]] Outcome moveOne(const QByteArray &path, MoveError *why = nullptr);

// Moves each location with moveOne, in order, and lists where each ended up.
[[nodiscard]] Result move(const QStringList &paths);
// Adds `path` to the list of `result` that `outcome` names.
void record(Result &result, Outcome outcome, const QString &path);

// Whether moving the item needs the administrator password: its folder is
// not writable by us, or it belongs to another account.
[[nodiscard]] bool needsAdmin(const QString &path);

// Whether a failed move is the system refusing to move an application
// bundle (".app" refused with EPERM).
[[nodiscard]] bool bloqueadoPeloMacOS(const MoveError &error, const QString &path);

// Moves the items into a new dated folder inside the Trash with one shell
// script run with the administrator password. True when the script ran
// without an error, and for an empty list (then nothing is asked). Blocks
// while the password dialog is open. It does not say which items moved.
bool moveWithAdmin(const QStringList &paths);
bool moveWithAdmin(const QStringList &paths, const QDateTime &when);

// Runs a tool with an argument list through Process::run (never a shell,
// its input closed, two minutes at most) and returns its standard output
// decoded as UTF-8, invalid bytes replaced ("" when it cannot be started).
QString run(const QString &program, const QStringList &arguments);

// Unloads a per-user launch agent; the answer is ignored.
void bootoutUserAgent(const QString &path);

// Whether the application may read other applications' data. This system
// has no such guard, so access is granted unless overridden, by the test
// seam or by VARRELO_ACESSO_TOTAL=0 in the environment.
[[nodiscard]] bool hasFullDiskAccess();

// The parts of the administrator move.
// "Esfrelo " and the date as "yyyy-MM-dd HH.mm.ss".
QString datedFolderName(const QDateTime &when);
// Puts the text between single quotes, each ' written as '\''.
QString quoted(const QString &text);
// The shell commands that move `paths` into numbered folders of
// `datedFolder`, joined with "; ".
QString adminShellText(const QStringList &paths, const QString &datedFolder, uint uid);
// The privileged script that runs `shellText`.
QString appleScriptSource(const QString &shellText);
// The shell text a privileged script runs; nullopt for any other script.
std::optional<QString> shellTextOf(const QString &appleScriptSource);

// Test seams; an empty function (or nullopt) restores the real service.
// The mover behind trashItem.
void setItemMover(std::function<std::optional<MoveError>(const QString &path)> mover);
// What runs a privileged script's shell text (normally pkexec /bin/sh -c);
// answers whether it ran without an error.
void setAdminRunner(std::function<bool(const QString &shellText)> runner);
void setFullDiskAccessOverride(std::optional<bool> granted);

} // namespace Trash
