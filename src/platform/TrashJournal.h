#pragma once

#include "FreedesktopTrash.h"

// What the Trash's moves (FreedesktopTrash.cpp) and its journal of
// reservations (TrashJournal.cpp: the HandOver, the Deletion and the
// start's sweep) share. Not for use outside the platform layer.
namespace FreedesktopTrash {

inline const QByteArray infoSuffix = QByteArrayLiteral(".trashinfo");
// Far more than any Trash holds of one name; a bound so a broken folder
// cannot keep a move busy.
inline constexpr int maxAttempts = 100000;

// What the name `name` holds in `trash`.
enum class Holding {
    Nothing,  // neither an item nor a restore entry
    Item,     // an item in "files", or something in "info" that is not a restore entry
    Reserved, // a restore entry without its item
};
[[nodiscard]] Holding holding(const Folder &trash, const QByteArray &name);

// The name of `name` in a Trash on the `attempt`th try.
[[nodiscard]] QByteArray nameOf(const QByteArray &name, int attempt);

// Kernel views and automount triggers: no Trash lives there.
[[nodiscard]] bool holdsNoTrash(const QByteArray &type);

// Whether "<top>/.Trash" may hold the users' Trash folders.
[[nodiscard]] bool sharedTrashValid(const QByteArray &top);

// While a reservation is made and settled: a move under way, begun once
// the start-up sweep is done.
class Reserving
{
public:
    Reserving();
    ~Reserving();
    Q_DISABLE_COPY_MOVE(Reserving)
};

// The journal's line for the restore entry `infoName` of `trash`.
[[nodiscard]] QByteArray lineOf(const Folder &trash, const QByteArray &infoName);

// Whether a journal that cannot be written for a full disk may take the
// room set aside ahead for it: only an emptying's, which frees space. A
// move on a full disk could not write its restore entry anyway.
enum class Room { Keep, Use };

// Writes down reservations about to be made (`lines`, each ended), so that
// a run killed before its move can take them back at the next start. The
// journal is written whole through the write guard: what stands in its
// place that is not a journal of ours is set aside unread, and the journal
// starts again; what can be neither read nor set aside is never written
// over (ENOTEMPTY). 0, or why it could not be written down (as
// Moved::journalError tells it).
[[nodiscard]] int writeLines(const QByteArray &lines, Room room = Room::Keep);

} // namespace FreedesktopTrash
