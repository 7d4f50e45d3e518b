#pragma once

#include "MoverPlaces.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <vector>

// The account the mover acts for, as the account database has it, and what
// that account could reach by itself: the mover gives it nothing more.
namespace AdminMover {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0; // its own group, which what it is given carries
    Parts home; // never "/" nor a path that is not plain
    std::vector<gid_t> groups; // its own group first

    // Whether the account may `want` (R_OK, W_OK, X_OK, or'ed) the entry
    // held by `fd`, looked at as `st`, as the kernel would let it by the
    // entry's mode: always its own entries (it may change their mode), and
    // never one with an access list, which can let one account in or keep
    // it out apart from the mode.
    [[nodiscard]] bool may(int fd, const struct stat &st, int want) const;

    // Whether the account could take the entry looked at as `item` out of
    // the folder held by `folderFd` (looked at as `folder`) by itself: a
    // folder it may write and enter, and when the folder is sticky, only
    // an entry of its own or any entry of a folder of its own.
    [[nodiscard]] bool mayTakeOut(int folderFd, const struct stat &folder, const struct stat &item) const;
};

// The account `uid`, with its home and groups; nullopt when it has no home
// the mover may use.
[[nodiscard]] std::optional<Account> accountOf(uid_t uid);

// Whether the entry held by `fd` carries an access list.
[[nodiscard]] bool hasAccessList(int fd);

} // namespace AdminMover
