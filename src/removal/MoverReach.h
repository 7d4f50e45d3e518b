#pragma once

#include "FileDescriptor.h"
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
// below it a real folder on its disk; for a shared place, every folder from
// "/" one that everyone may list and enter (NotReadable at the first that
// is not, before anything in it is looked at); for the home, every folder
// from the home down on the mount `trashMount` (OtherDevice at the first
// that is not, before anything in it is looked at: nothing in it could move
// into the Trash, and a folder only root may enter, bound there, would
// tell what is in it).
[[nodiscard]] Reach reachItem(int base, const Where &where, const std::optional<FolderIdentity> &rootIdentity,
                              std::uint64_t trashMount);

} // namespace AdminMover
