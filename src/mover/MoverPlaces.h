#pragma once

#include "AdminMover.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the mover may act, decided by the mover alone: the caller's home as
// the account database names it, and a few shared folders written here,
// the ones the application's finders list items from. The list only says
// which item it means; whether that item lies in one of these places is
// read off its path's text before anything on the disk is looked at, so a
// place outside them answers the same whether it exists or not.
namespace AdminMover {

using Parts = std::vector<std::string>;

// The names of a plain absolute path: "/" and then names, none of them
// empty, "." or "..". nullopt for any other path; "/" has no names.
[[nodiscard]] std::optional<Parts> partsOf(std::string_view path);

// What an item in a shared place may be.
enum class Kind {
    Any,
    UnitFile,  // a unit's own file: a regular file, never a link (an alias)
    NotFolder, // a desktop entry (a file, or a link)
    Bundle,    // an application bundle: its name ends in ".app"
};

// What the service manager is told just before an item directly in a
// shared place moves, so it does not run on from the Trash.
enum class Stop {
    None,
    SystemUnit,     // systemctl disable --now
    GlobalUserUnit, // systemctl --global disable
    LaunchdSystem,  // launchctl bootout system
    LaunchdUser,    // launchctl bootout gui/<uid>
};

struct SharedPlace {
    std::string_view path;
    std::size_t depth; // how many names deep an item may lie below it; 0 for any
    Kind kind;
    Stop stop;
};

// An item the mover may act on, as it placed it.
struct Where {
    const SharedPlace *shared = nullptr; // null: the caller's home
    Parts parts;          // the item's path
    Parts root;           // the folder its finder searched
    std::size_t base = 0; // the names of its place's own path
};

// Where `item` lies, when its folder and its path are plain and both in the
// caller's home (the item below it) or both in one shared place (the item
// as deep and of the kind that place holds); nullopt otherwise.
[[nodiscard]] std::optional<Where> placeOf(const Parts &home, const Item &item);

// The path of the names `parts`.
[[nodiscard]] std::string pathOf(const Parts &parts);

// Whether `parts` is `start` or lies below it.
[[nodiscard]] bool startsWith(const Parts &parts, const Parts &start);

// The command that switches off the service an item stands for, decided
// from its place and its own name: only for an item directly in a shared
// place that has a service manager. Empty for none.
[[nodiscard]] std::vector<std::string> stopOf(const Where &where, uid_t uid);

// Whether the unit an item of a shared folder of units stands for has
// another file of its name where the service manager loads units of that
// scope from (the vendor's, which the item overrode): once the item is in
// the Trash, that one is the unit.
[[nodiscard]] bool unitFileRemains(const Where &where);

} // namespace AdminMover
