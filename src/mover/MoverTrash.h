#pragma once

#include "FileDescriptor.h"
#include "MoverAccount.h"
#include "MoverPlaces.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

// The caller's Trash, and the move of one item into it: the name taken by
// its restore entry with O_EXCL first, then the item renamed with
// RENAME_NOREPLACE between folder descriptors, so nothing in the Trash is
// ever replaced.
namespace AdminMover {

struct TrashFolders {
    FileDescriptor dir; // the Trash folder itself
    FileDescriptor files;
    FileDescriptor info;
    dev_t dev = 0;
    std::uint64_t mount = 0; // the mount of `files`, which a rename into it cannot cross
};

// Opens the Trash the list names, which must lie below the caller's home
// (`homeFd`, whose names are `home`; anything else is refused before it is
// looked at): every folder from the home down opened with O_NOFOLLOW, the
// very folder the application opened (the same device and inode), it and
// its two parts real folders of the list's account on one disk.
[[nodiscard]] bool openTrash(int homeFd, const Parts &home, const Request &request, TrashFolders &trash);

// Moves the entry `name` of `folder` into the Trash, under its own name or
// the next free one, with a restore entry for `path` given to `caller`.
// `entry` holds that entry as it was checked (O_PATH|O_NOFOLLOW, looked at
// as `st`). Whether the rename took it is told by what the mover holds
// (`entry` and the held `files`), never by a path, which the user may
// change. Out of a folder only root may change (root's, closed to its
// group and everyone, no access list) the rename took the entry checked,
// so it is Moved even when the caller took it on from their Trash at once.
// Otherwise, when what the rename took is something put in the item's place
// since the check, the answer is Changed, and it goes back to `folder`
// with its restore entry only when it is not the caller's and `folder` is
// the caller's own (otherwise it stays in the Trash with its restore
// entry). Missing only when the item's name is gone from `folder`; a Trash
// whose folder went away meanwhile is TrashUnusable. Nothing else is ever
// renamed out of the Trash.
[[nodiscard]] Outcome moveToTrash(const TrashFolders &trash, int folder, const std::string &name,
                                  const std::string &path, int entry, const struct stat &st, const Account &caller,
                                  std::time_t now);

} // namespace AdminMover
