#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// Whose an entry is, by one rule for the user's own moves, the Trash's
// emptying and the administrator step's mover: an entry that is neither the
// user's nor root's is a third account's, which the user never takes nor
// deletes. The rule needs nothing but the C library, so the mover, which
// links no Qt, takes this header as it is; the walk below is the
// application's alone.
namespace Ownership {

// Whether an entry owned by `owner` is a third account's for `user`.
[[nodiscard]] constexpr bool thirdAccounts(uid_t owner, uid_t user)
{
    return owner != 0 && owner != user;
}

// What a look through an item found.
enum class Found {
    Nothing,      // every entry in it is the user's or root's
    OtherAccount, // an entry in it (or the item itself) is a third account's
    Unlisted,     // a folder in it could not be listed, so what it holds is unknown
};

// What a walk of its own (a measure) meets, judged entry by entry on the
// way, as look() judges it.
class Tally
{
public:
    explicit Tally(uid_t user) : m_user(user) {}

    // An entry owned by `owner`, the entry `name` of the folder `dirFd`;
    // whether the walk may enter it, when it is a folder (`folder`): only
    // while nothing of a third account's was met, and only a folder that
    // may be listed and searched (one that may only be listed shows names
    // whose owners cannot be read).
    bool meet(int dirFd, const char *name, uid_t owner, bool folder)
    {
        if (m_found == Found::OtherAccount)
            return false;
        if (thirdAccounts(owner, m_user)) {
            m_found = Found::OtherAccount;
            return false;
        }
        if (!folder)
            return false;
        if (faccessat(dirFd, name, R_OK | X_OK, AT_EACCESS) != 0) {
            unlisted();
            return false;
        }
        return true;
    }
    // A folder that could not be listed.
    void unlisted()
    {
        if (m_found == Found::Nothing)
            m_found = Found::Unlisted;
    }
    [[nodiscard]] Found found() const { return m_found; }

private:
    uid_t m_user;
    Found m_found = Found::Nothing;
};

// Looks at the entry `name` of the open folder `folderFd` and at everything
// in it, fd-relative, never through a link and never into another mount
// (the move refuses a folder holding one on its own), each folder opened
// from the one holding it, with a bounded number open at once. Stops at
// the first third account's entry. An item already gone holds Nothing.
// Synchronous; any thread.
[[nodiscard]] Found look(int folderFd, const char *name, uid_t user);

} // namespace Ownership
