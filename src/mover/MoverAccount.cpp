/*
 * Turns a uid into an account with its home and groups, then judges from those what it could do to
 * an entry by itself. accountOf comes first, since may matches an entry's group against the groups
 * gathered there. mayTakeOut puts the folder to may before weighing the sticky bit.
 */
#include "MoverAccount.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace AdminMover {

bool hasAccessList(int fd)
{
    // Through the descriptor's own entry in /proc: one opened O_PATH takes no
    // attribute calls of its own.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (getxattr(path, "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    // No such attribute, or a filesystem without them, means no list; any other error counts as
    // one, so may refuses.
    return errno != ENODATA && errno != ENOTSUP;
}

bool Account::may(int fd, const struct stat &st, int want) const
{
    if (uid == 0 || st.st_uid == uid)
        return true;
    if (hasAccessList(fd))
        return false;
    const bool member = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
    // One class alone decides: a member gets the group's bits even where others have more. Mode
    // 0750 gives a member 5, so reading and entering pass and writing fails; a non-member gets 0.
    const mode_t granted = (st.st_mode >> (member ? 3 : 0)) & 7;
    const mode_t asked = ((want & R_OK) ? 4 : 0) | ((want & W_OK) ? 2 : 0) | ((want & X_OK) ? 1 : 0);
    return (granted & asked) == asked;
}

bool Account::mayTakeOut(int folderFd, const struct stat &folder, const struct stat &item) const
{
    if (!may(folderFd, folder, W_OK | X_OK))
        return false;
    return uid == 0 || !(folder.st_mode & S_ISVTX) || item.st_uid == uid || folder.st_uid == uid;
}

std::optional<Account> accountOf(uid_t uid)
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    int error = 0;
    // Doubling ends at 1 MiB; an entry still too large leaves ERANGE in error and yields nullopt.
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (std::size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir || !found->pw_name)
        return std::nullopt;
    std::string_view home = found->pw_dir;
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    std::optional<Parts> parts = partsOf(home);
    if (!parts || parts->empty())
        return std::nullopt;

    Account account{uid, found->pw_gid, std::move(*parts), {}};
    // The groups the account database puts it in, as a login would give it.
    int count = 32;
    std::vector<gid_t> groups;
    for (int tries = 0; tries < 8; ++tries) {
        groups.resize(std::size_t(count));
        const int wanted = count;
        if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(std::size_t(count));
            account.groups = std::move(groups);
            return account;
        }
        // On failure count may hold the size needed; if it did not grow, doubling keeps the next
        // try from repeating this one.
        if (count <= wanted)
            count = wanted * 2;
    }
    account.groups = {found->pw_gid};
    return account;
}

} // namespace AdminMover
