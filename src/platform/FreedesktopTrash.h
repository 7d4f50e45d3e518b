#pragma once

#include "FileDescriptor.h"
#include "ItemIdentity.h"
#include "Ownership.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>

#include <optional>

#include <sys/types.h>

// The desktop's Trash, kept as the freedesktop.org rules keep it: the home
// Trash ($XDG_DATA_HOME/Trash) for the home's disk, and on another disk its
// top folder's ".Trash/<uid>" (when ".Trash" is a real folder with the
// sticky bit) or ".Trash-<uid>". Each Trash holds "files" (the items) and
// "info" (a ".trashinfo" restore entry per item). A Trash is used only when
// the folder and both of its parts are real folders of this user: never
// through a link, never another user's folder. An item moves only by a
// rename within its own file system, never copied, and never over anything
// already in the Trash. Paths are the file system's bytes. Synchronous; any
// thread.
namespace FreedesktopTrash {

// A Trash folder opened for use.
struct Folder {
    QByteArray path;     // the Trash folder
    QByteArray top;      // the disk's top folder, which restore paths start from; empty for the home Trash
    FileDescriptor dir;  // the Trash folder itself
    FileDescriptor files;
    FileDescriptor info;
    int error = 0; // why it is Unmade or Denied, as an errno value
    // Which of its parts stands in the way when one does ("files" or
    // "info"); empty when the Trash folder itself does, or nothing.
    QByteArray part = {};
};

// What stands where a Trash should be. Pages tell each one in its own words
// (TrashProblem in the removal folder).
enum class State {
    Usable,  // opened: the folder and its parts are real folders of this user
    Missing, // the folder, or one of its parts, is not there (and was not to be made)
    Unmade,  // not there and could not be made: Folder::error is why (ENOSPC, EACCES, ...),
             // EEXIST when something that is not a folder stands in its place, ENOTDIR
             // when something that is not a folder stands on its way
    Link,    // the folder, or one of its parts, is a link
    Foreign, // the folder, or one of its parts, is another user's
    Denied,  // a folder of this user that it may not open (Folder::error is why)
};

// Whether a Trash in this state is there but may not be used: what a move,
// a measure or an emptying must leave alone, and a page must name.
[[nodiscard]] constexpr bool refused(State state)
{
    return state != State::Usable && state != State::Missing;
}

// Opens the Trash folder at `path` and its two parts, each with O_NOFOLLOW
// from the one holding it; the folder itself is found through the path's
// other folders as they lead. With `create`, what is missing is made first,
// as the rules say (the home Trash's parents too; only this user may enter),
// and what could not be made is Unmade, never Missing.
[[nodiscard]] State open(const QByteArray &path, bool create, Folder &folder);

// The home Trash (Locations::trashRoot()).
[[nodiscard]] QByteArray homeTrash();

// One Trash of this user that exists, for measuring and emptying.
struct Place {
    QByteArray path;  // the Trash folder
    QByteArray disk;  // where the disk is mounted; empty for the home Trash
    bool usable = true; // not refused when last opened
    friend bool operator==(const Place &, const Place &) = default;
};

// The home Trash first (even when it does not exist yet), then the Trash of
// this user on each other mounted disk that has one, each once, usable or
// not. A ".Trash/<uid>" counts only below a ".Trash" that may be used.
// Kernel views (/proc, /sys, ...) hold none. A disk mounted at several
// places is one disk: when a Trash of it is refused, only its refused ones
// are listed, so none of it is measured or emptied through another mount.
[[nodiscard]] QList<Place> places();

// How a move ended.
struct Moved {
    int error = 0;         // 0: in the Trash; else why not, as an errno value
    QByteArray trash = {}; // the Trash it went to, or the one that could not take it
    QByteArray name = {};  // its name in that Trash's "files"
    // The entry was no longer the item seen (error is ESTALE then): it
    // stayed where it was, or, when `name` is set, what stood in its place
    // was renamed into the Trash and could not be put back, so it stays
    // there with its restore entry.
    bool changed = false;
    // The item's Trash could not take it, and why: a refused state (error
    // is the folder's for Unmade and Denied, EPERM for the others), and the
    // part of it that stands in the way (Folder::part).
    State trashState = State::Usable;
    QByteArray trashPart = {};
    // A folder with a disk mounted (or a folder bound) somewhere inside it
    // stays where it is (error is EBUSY then): the rename would carry the
    // mount into the Trash, where an emptying would reach into that disk.
    bool holdsMount = false;
    // An item holding a third account's entry, a folder another account
    // may write in, or a folder that could not be listed, stays where it is
    // (error is EPERM then): the user takes nothing of another account's
    // (Ownership).
    Ownership::Found ownership = Ownership::Found::Nothing;
    // An item holding a folder of root's stays where it is (error is EACCES
    // then): in the Trash the user could never empty that folder, which only
    // the administrator step hands over.
    bool rootsFolder = false;
    // The reservation could not be written down in the journal (below), so
    // nothing was reserved and the item stayed: why, as an errno value
    // (ELOOP when our folder there is a link, EPERM when it is another
    // user's, ENOTDIR when it is not a folder, ENOSPC for a full disk, ...),
    // and `error` says the same. 0 otherwise.
    int journalError = 0;
};

// Moves the entry `name` of the open folder `folderFd` (a file, a folder or
// a link, never followed) to the Trash of its disk. `originalPath` is where
// it is, for its restore entry. The name is reserved first by making
// "info/<name>.trashinfo" with O_EXCL, then the item is renamed into
// "files" with RENAME_NOREPLACE; a name taken in either folder moves on to
// the next ("name 2", "name 3", ...) and a failure after the reservation
// takes the reservation back. An item whose disk has no Trash this user may
// use stays where it is, and so does a folder that holds a mount point by
// the mount table (Moved::holdsMount), an item with a third account's
// entry in it, a folder another account may write in or a folder that
// could not be listed (Moved::ownership), and one holding a folder of
// root's (Moved::rootsFolder). With `seen`, the entry is looked at right before
// the rename and what the rename took right after it: one that is no longer
// `seen` stays, or is put back where it was.
[[nodiscard]] Moved move(int folderFd, const QByteArray &name, const QByteArray &originalPath,
                         const std::optional<ItemIdentity> &seen = std::nullopt);

// Why move() would leave the entry `name` of `folderFd`, looked at as
// `item`, by its own rules (a mount inside, another account's entry or a
// folder others may write in, a folder of root's): the Moved it would
// answer; nullopt when none of them stands in the way. Moves nothing.
[[nodiscard]] std::optional<Moved> refusal(int folderFd, const QByteArray &name, const QByteArray &originalPath,
                                           const struct stat &item);

// Makes a new empty folder in the home Trash, named `name` or the next free
// name after it, with the restore entry that lets the desktop show and put
// it back at `originalPath`, deleted at `when`.
[[nodiscard]] Moved makeFolder(const QByteArray &name, const QByteArray &originalPath, const QDateTime &when);

// The restore entry of an item deleted at `when`: its path (absolute, or
// relative to the disk's top folder) percent-encoded.
[[nodiscard]] QByteArray infoText(const QByteArray &path, const QDateTime &when);

// A reservation is written down in a journal of ours
// ($XDG_STATE_HOME/Varrelo/trash-reservations) before it is made, so that
// one left by a run killed between the two steps is taken back at the next
// start; the journal goes whenever no move is under way, unless a HandOver
// kept its lines for the next start. A reservation that
// cannot be written down there is not made, and the item stays. The journal is
// read as anything else could stand in its place: opened from its folder
// without following a link or waiting, only a regular file of this user
// within a bound; anything else is renamed aside, unread. A line is acted
// on only when it names "info/<name>.trashinfo" of a Trash a move of this
// user may pick (usable, as the move checks it), that entry is a regular
// file and "files/<name>" is absent: the entry is removed (a HandOver's
// line: the first such entry among the item's names from the one it gives
// on, up to the first name that holds nothing). Every other line is
// dropped. Only the Trashes the lines name are looked at, so a disk
// that hangs and is named by none holds no move. A mover of the
// administrator step that still runs (its application killed meanwhile)
// holds a lock on the home Trash folder: the sweep then acts on no line and
// leaves the journal to the next start. Synchronous.
void sweepJournal();

// The reservations another process makes in a Trash of this user: the
// administrator step's mover, run as root, which names each item by the same
// rule (TrashName) and reserves the first of its names that is free. While
// a HandOver lives a move is under way, begun once the start-up sweep is
// done; its lines go when the last move settles, unless kept.
class HandOver
{
public:
    HandOver();
    ~HandOver();
    Q_DISABLE_COPY_MOVE(HandOver)

    // Writes down, before the mover is asked, that it may reserve a name in
    // `trash` for each item of `names` (its name in its folder), from the
    // first name that holds nothing now on. 0, or why it could not be
    // written down (as Moved::journalError tells it): the mover must not be
    // asked then.
    [[nodiscard]] int writeDown(const Folder &trash, const QByteArrayList &names);
    // Leaves the lines for the next start's sweep: the mover may not have
    // ended, or may have left a name reserved without its item.
    void keep() { m_keep = true; }
    // Whether the `index`th name written down stands in `trash` now for the
    // very item `seen`: one of the names the mover
    // may have reserved for it (those before the one written down that are
    // free again, and from it up to the first that holds nothing). What a
    // mover that did not answer for an item may have moved; `name`, when
    // given, then holds its name in "files".
    [[nodiscard]] bool holds(const Folder &trash, qsizetype index, const ItemIdentity &seen,
                             QByteArray *name = nullptr) const;

private:
    bool m_keep = false;
    QByteArrayList m_names;
    QList<int> m_from; // per name, the first try written down
};

// An emptying of a Trash deletes each item before its restore entry, so a
// kill between the two would leave the entry without its item, its name
// taken for good. The restore entries it is about to delete are written
// down in the journal first, as reservations are, so the next start's sweep
// removes each one whose item is gone, and no other; once deleted (or kept
// with their items) their lines go again. While one lives a move is under
// way, begun once the start-up sweep is done.
class Deletion
{
public:
    Deletion();
    ~Deletion();
    Q_DISABLE_COPY_MOVE(Deletion)

    // Writes down the restore entries of `names` (their names in "files")
    // of `trash`, about to be deleted: 0, or why they could not be (as
    // Moved::journalError tells it).
    [[nodiscard]] int writeDown(const Folder &trash, const QByteArrayList &names);
    // What was written down is settled: its lines go.
    void settled();

private:
    QByteArrayList m_lines;
};

// The same sweep on a thread of its own, so the window never waits for it;
// every reservation made from now on waits until it is done. Call once at
// start, before anything moves.
void startSweep();

} // namespace FreedesktopTrash
