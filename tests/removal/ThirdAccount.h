#pragma once

#include "TempHome.h"
#include "Unprivileged.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

// Entries of a second account inside what the user could otherwise move or
// delete, as root plants them: the user is the unprivileged account the
// tests drive (Unprivileged), the second account neither it nor root.
namespace ThirdAccount {

inline constexpr uid_t second = 65533;

inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A folder of `owner`'s with `mode`, its parents made as they come.
inline bool folder(const QString &path, uid_t owner, mode_t mode)
{
    QDir().mkpath(path);
    const QByteArray bytes = native(path);
    return ::lchown(bytes.constData(), owner, owner) == 0 && ::chmod(bytes.constData(), mode) == 0;
}

// A file of `owner`'s holding a few kilobytes, so that a measure finds it.
inline bool file(const QString &path, uid_t owner)
{
    const QByteArray bytes = native(path);
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const QByteArray text(8192, 'x');
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written && ::lchown(bytes.constData(), owner, owner) == 0;
}

// An access list on `path` (the entry itself, never followed), written as
// the kernel keeps it: entries of tag, permissions and id (the tags of
// <sys/acl.h>: 0x01 owner, 0x02 named account, 0x04 owning group, 0x08
// named group, 0x10 mask, 0x20 everyone else). False where the disk keeps
// none.
struct AccessEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
inline bool accessList(const QString &path, const std::vector<AccessEntry> &entries)
{
    const std::uint32_t version = 2;
    QByteArray value(reinterpret_cast<const char *>(&version), sizeof version);
    for (const AccessEntry &entry : entries)
        value.append(reinterpret_cast<const char *>(&entry), sizeof entry);
    return ::lsetxattr(native(path).constData(), "system.posix_acl_access", value.constData(), size_t(value.size()), 0)
        == 0;
}
// An access list letting the account `account` write in `path` besides its
// owner, as "setfacl -m u:<account>:rwx" leaves it.
inline bool letWrite(const QString &path, uid_t account)
{
    return accessList(path, {{0x01, 7, ~0u}, {0x02, 7, account}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}});
}

// Sets the folder's times a week back, as a finder of old entries wants.
inline bool aged(const QString &path)
{
    const timespec weekAgo{::time(nullptr) - 7 * 86400, 0};
    const timespec times[2] = {weekAgo, weekAgo};
    return ::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Below `base` (a folder of the user's): "pub", root's and open to all with
// the sticky bit, holding the second account's "b2file" and "b2dir/f";
// "mixed", the user's own, holding the second account's "b2file"; and
// "rootdir", root's 0755, holding the second account's "b2file". Root only.
inline bool plantShared(const QString &base)
{
    const uid_t user = Unprivileged::uid();
    return folder(base + "/pub", 0, 01777) && file(base + "/pub/b2file", second)
        && folder(base + "/pub/b2dir", second, 0755) && file(base + "/pub/b2dir/f", second)
        && folder(base + "/mixed", user, 0755) && file(base + "/mixed/b2file", second)
        && folder(base + "/rootdir", 0, 0755) && file(base + "/rootdir/b2file", second);
}

// An account of this system whose own group no other account has, by
// membership or as its own (the private group a umask of 002 is meant
// for), and a group another account has.
struct Accounts {
    std::optional<passwd> alone;
    std::optional<gid_t> shared;
};

inline Accounts accountsHere()
{
    Accounts found;
    std::vector<passwd> all;
    std::vector<std::string> names;
    setpwent();
    while (const passwd *pw = getpwent()) {
        all.push_back(*pw);
        names.emplace_back(pw->pw_name);
    }
    endpwent();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const passwd &account = all[i];
        if (account.pw_uid == 0)
            continue;
        const group *g = getgrgid(account.pw_gid);
        bool others = !g;
        for (char **member = g ? g->gr_mem : nullptr; member && *member; ++member)
            others = others || names[i] != *member;
        for (const passwd &other : all)
            others = others || (other.pw_gid == account.pw_gid && other.pw_uid != account.pw_uid && other.pw_uid != 0);
        if (others && !found.shared)
            found.shared = account.pw_gid;
        if (!others && !found.alone) {
            found.alone = account;
            found.alone->pw_name = nullptr;
        }
    }
    return found;
}

} // namespace ThirdAccount
