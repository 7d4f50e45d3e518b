#pragma once

#include "FileDescriptor.h"
#include "MoverAccount.h"
#include "MoverPlaces.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

// Reaching an item the way the mover placed it, never by a path the list
// gives: from the caller's home, opened as the account's own home path
// leads (a /home that is a link to /var/home), or from "/" for a shared
// place; every folder below, the searched one included, opened with
// O_NOFOLLOW from the one before.
namespace AdminMover {

// How every folder below a place is opened: never through a link, never a
// terminal.
inline constexpr int openFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// The caller's home, its path followed as it leads: a folder of the caller's;
// nothing otherwise.
[[nodiscard]] FileDescriptor openHome(const Parts &home, uid_t uid);

// The folder holding an item, and its name in it.
struct Reach {
    Outcome outcome{Verdict::Moved, 0};
    FileDescriptor folder;
    std::string name;
    dev_t dev = 0; // the disk of the folder its finder searched, which the item must be on
};

// Reaches the folder holding the item `where` names from `base` (the home's
// descriptor, or "/" for a shared place): the folder its finder searched a
// real folder (that very one when its identity was taken), every folder
// below it a real folder on its disk. Before anything in a folder is looked
// at, the folder must be one that the caller could pass through by itself:
// for a shared place, one that everyone may list and enter; for the home,
// one that `caller` may enter, and one on the mount `trashMount` (nothing
// in another could move into the Trash). Otherwise NotReadable (or
// OthersMayWrite for such a folder another account may write in, by its
// own mode and access list), or OtherDevice, at the first that is not, so
// the answer does not tell what such a folder holds.
[[nodiscard]] Reach reachItem(int base, const Where &where, const std::optional<FolderIdentity> &rootIdentity,
                              std::uint64_t trashMount, const Account &caller);

} // namespace AdminMover
