#pragma once

#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// Whose an entry is, by one rule for the user's own moves, the Trash's
// emptying and the administrator step's mover: an entry that is neither the
// user's nor root's is a third account's, which the user never takes nor
// deletes; and a folder another account may write in may hold such an
// entry after any look at it. The rule needs nothing but the C library, so
// the mover, which links no Qt, takes this header as it is; the walk below
// is the application's alone.
namespace Ownership {

// Whether an entry owned by `owner` is a third account's for `user`.
[[nodiscard]] constexpr bool thirdAccounts(uid_t owner, uid_t user)
{
    return owner != 0 && owner != user;
}

namespace detail {

// Whether an account other than `user` and root has the group `group`,
// as its own group or as a member; true for a group the account database
// does not know. The answer for a group is kept a minute: a walk meets the
// same few groups on every folder.
inline bool groupHasOthers(gid_t group, uid_t user)
{
    struct Known {
        gid_t group;
        uid_t user;
        bool others;
        time_t at;
    };
    static std::mutex mutex;
    static std::vector<Known> known;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::lock_guard lock(mutex);
    for (const Known &k : known)
        if (k.group == group && k.user == user && now.tv_sec - k.at < 60)
            return k.others;

    const auto answer = [&](bool others) {
        for (Known &k : known)
            if (k.group == group && k.user == user) {
                k = {group, user, others, now.tv_sec};
                return others;
            }
        known.push_back({group, user, others, now.tv_sec});
        return others;
    };
    const auto other = [user](uid_t uid) { return uid != 0 && uid != user; };
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group *found = nullptr;
    if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return answer(true);
    std::vector<char> account(16384);
    for (char **member = found->gr_mem; member && *member; ++member) {
        struct passwd pw {};
        struct passwd *who = nullptr;
        if (getpwnam_r(*member, &pw, account.data(), account.size(), &who) != 0 || !who || other(who->pw_uid))
            return answer(true);
    }
    // Accounts whose own group it is. The database's enumeration is one
    // for the whole process, which the lock above keeps to one walk.
    bool others = false;
    setpwent();
    struct passwd pw {};
    struct passwd *who = nullptr;
    while (!others && getpwent_r(&pw, account.data(), account.size(), &who) == 0 && who)
        others = who->pw_gid == group && other(who->pw_uid);
    endpwent();
    return answer(others);
}

// What the access list of the entry at `path` (a link itself never
// followed) lets write in it beyond its owner: whether an account other
// than `user` and root may, by a named account or a group with one.
// Unreadable counts as one that may.
inline bool accessListLetsOthersWrite(const char *path, gid_t owningGroup, uid_t user)
{
    // As the kernel keeps it: a version, then tag, permissions and id.
    constexpr std::uint16_t namedUser = 0x02, owningGroupTag = 0x04, namedGroup = 0x08, maskTag = 0x10;
    constexpr std::uint16_t write = 2;
    unsigned char value[4 + 8 * 256];
    const ssize_t size = lgetxattr(path, "system.posix_acl_access", value, sizeof value);
    if (size < 0)
        return !(errno == ENODATA || errno == ENOTSUP) || groupHasOthers(owningGroup, user);
    if (size < 4 || (size - 4) % 8 != 0)
        return true;
    const auto field16 = [&value](ssize_t at) {
        std::uint16_t v;
        std::memcpy(&v, value + at, sizeof v);
        return le16toh(v);
    };
    const auto field32 = [&value](ssize_t at) {
        std::uint32_t v;
        std::memcpy(&v, value + at, sizeof v);
        return le32toh(v);
    };
    std::uint16_t mask = 7;
    for (ssize_t at = 4; at < size; at += 8)
        if (field16(at) == maskTag)
            mask = field16(at + 2);
    for (ssize_t at = 4; at < size; at += 8) {
        if (!(field16(at + 2) & mask & write))
            continue;
        const std::uint16_t tag = field16(at);
        const std::uint32_t id = field32(at + 4);
        if ((tag == namedUser && id != 0 && id != user) || (tag == owningGroupTag && groupHasOthers(owningGroup, user))
            || (tag == namedGroup && groupHasOthers(gid_t(id), user)))
            return true;
    }
    return false;
}

} // namespace detail

// Whether an account other than `user` and root may write in the folder at
// `path` (a path to the entry itself, never followed: a descriptor's own
// entry under /proc/self/fd is a link, so name the folder as "." below
// it), owned by `owner`, with `mode` and the group `group`:
// a third account's folder; one everyone may write in, sticky or not; one
// whose group may write in it, when an account but the user has that
// group (a group of the user's alone, as the private group a umask of 002
// is meant for, shares nothing); or one whose access list lets a named
// account, or a group with another account, write (within its mask, which
// the group bits of the mode then are). What such a folder holds can
// change after any look at it, so nothing in it is ever taken. Not a
// folder: false.
[[nodiscard]] inline bool othersMayWrite(const char *path, mode_t mode, uid_t owner, gid_t group, uid_t user)
{
    if (!S_ISDIR(mode))
        return false;
    if (thirdAccounts(owner, user) || (mode & S_IWOTH))
        return true;
    // Without the group's write bit, neither its group nor any entry of an
    // access list, whose mask it then is, may write.
    return (mode & S_IWGRP) && detail::accessListLetsOthersWrite(path, group, user);
}

// The same for the entry `name` of the open folder `dirFd`.
[[nodiscard]] inline bool othersMayWriteAt(int dirFd, const char *name, mode_t mode, uid_t owner, gid_t group,
                                           uid_t user)
{
    char path[sizeof "/proc/self/fd//" + 3 * sizeof(int) + NAME_MAX];
    if (std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", dirFd, name) >= int(sizeof path))
        return S_ISDIR(mode);
    return othersMayWrite(path, mode, owner, group, user);
}

// Whether an account other than `user` and root may write in the open
// folder `folderFd` that holds an item: the move renames the item by its
// name there, which such a folder can make name another account's entry
// after any look. One that cannot be looked at counts as one that may.
[[nodiscard]] inline bool holderOthersMayWrite(int folderFd, uid_t user)
{
    struct stat st {};
    if (fstat(folderFd, &st) != 0)
        return true;
    return othersMayWriteAt(folderFd, ".", st.st_mode, st.st_uid, st.st_gid, user);
}

// The statx fields the rule reads beyond type and mode.
constexpr unsigned statFields = STATX_UID | STATX_GID;

// What a look through an item found.
enum class Found {
    Nothing,        // every entry in it is the user's or root's
    OtherAccount,   // an entry in it (or the item itself) is a third account's
    OthersMayWrite, // a folder in it (or the item itself) lets another account write in it
    Unlisted,       // a folder in it could not be listed, so what it holds is unknown
};

// What a walk of its own (a measure) meets, judged entry by entry on the
// way, as look() judges it.
class Tally
{
public:
    explicit Tally(uid_t user) : m_user(user) {}

    // An entry looked at as `st` (with statFields), the entry `name` of the
    // folder `dirFd`; whether the walk may enter it, when it is a folder:
    // only while nothing of a third account's was met, and only a folder
    // that may be listed and searched (one that may only be listed shows
    // names whose owners cannot be read). A third account's entry is told
    // before a folder another account may write in, which is told before
    // a folder that could not be listed. A folder of root's is noted
    // (rootsFolder()).
    bool meet(int dirFd, const char *name, const struct statx &st)
    {
        if (m_found == Found::OtherAccount)
            return false;
        if (thirdAccounts(st.stx_uid, m_user)) {
            m_found = Found::OtherAccount;
            return false;
        }
        if (!S_ISDIR(st.stx_mode))
            return false;
        if (othersMayWriteAt(dirFd, name, st.stx_mode, st.stx_uid, st.stx_gid, m_user))
            m_found = Found::OthersMayWrite;
        if (st.stx_uid == 0 && m_user != 0)
            m_rootsFolder = true;
        if (faccessat(dirFd, name, R_OK | X_OK, AT_EACCESS) != 0) {
            unlisted();
            return false;
        }
        return true;
    }
    // The folder `folderFd` holding the item: one another account may
    // write in makes the item one that stays, told after a third account's
    // entry in it and before a folder that could not be listed.
    void heldIn(int folderFd)
    {
        if (m_found != Found::OtherAccount && m_found != Found::OthersMayWrite && holderOthersMayWrite(folderFd, m_user))
            m_found = Found::OthersMayWrite;
    }
    // A folder that could not be listed.
    void unlisted()
    {
        if (m_found == Found::Nothing)
            m_found = Found::Unlisted;
    }
    [[nodiscard]] Found found() const { return m_found; }
    // Whether a folder of root's was met: the user's own rename would carry
    // it into a Trash the user could then never empty of it.
    [[nodiscard]] bool rootsFolder() const { return m_rootsFolder; }

private:
    uid_t m_user;
    Found m_found = Found::Nothing;
    bool m_rootsFolder = false;
};

// Looks at the entry `name` of the open folder `folderFd`, at that folder
// (heldIn) and at everything in it, fd-relative, never through a link and never into another mount
// (the move refuses a folder holding one on its own), each folder opened
// from the one holding it, with a bounded number open at once. Stops at
// the first third account's entry. An item already gone holds Nothing.
// With `rootsFolder`, whether a folder of root's is in it (or is the item
// itself). Synchronous; any thread.
[[nodiscard]] Found look(int folderFd, const char *name, uid_t user, bool *rootsFolder = nullptr);

} // namespace Ownership
