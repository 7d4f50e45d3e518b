#include "MoverTrash.h"

#include "MoverHandOver.h"
#include "MoverReach.h"
#include "TrashName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace AdminMover {

namespace {

// The restore entry's path: every byte but the unreserved ones and "/"
// percent-encoded, as the Trash's rules ask.
std::string percentEncoded(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || std::strchr("-_.~/", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string infoText(std::string_view path, std::time_t now)
{
    struct tm local {};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + date + "\n";
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(std::size_t(written));
    }
    return true;
}

// Whether the entry held as `st` is the one at `name` of the held `folder`.
bool isAt(int folder, const std::string &name, const struct stat &st)
{
    struct stat there {};
    return fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == st.st_dev
        && there.st_ino == st.st_ino;
}

// The name in the held `files` of the entry held by `entry` (looked at as
// `st`): the one the rename gave it, `inTrash`, or the one the caller has
// renamed it to since in their own Trash. The kernel's own name for the held
// entry is checked against the held folder, never trusted as a path: the
// user may rename their Trash's folders at any moment, and the held folder
// is the one the rename went into wherever it is now.
std::optional<std::string> nameInFiles(const TrashFolders &trash, const std::string &inTrash, int entry,
                                       const struct stat &st)
{
    if (isAt(trash.files.get(), inTrash, st))
        return inTrash;
    char where[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(entry);
    const ssize_t length = ::readlink(link.c_str(), where, sizeof where);
    if (length <= 0 || std::size_t(length) >= sizeof where)
        return std::nullopt;
    const std::string_view path(where, std::size_t(length));
    const std::string name(path.substr(path.rfind('/') + 1));
    if (name.empty() || !isAt(trash.files.get(), name, st))
        return std::nullopt;
    return name;
}

// Puts back what the rename took in the item's place, found at `inTrash`
// of the held `files`, into the held `folder` under the item's `name`, with
// its restore entry `infoName` removed: only what is not the caller's own
// (theirs stays in their Trash, as the rename left it), only into a folder
// of the caller's own, and never over anything there. The caller may
// exchange what lies at that name of their Trash at any moment, so what
// goes back may be anything they hold: it goes only where they may write
// themselves, never into a shared place or a folder of root's.
void putBack(const TrashFolders &trash, const std::string &inTrash, const std::string &infoName, int folder,
             const std::string &name, const Account &caller)
{
    struct stat held {};
    struct stat there {};
    if (fstat(folder, &held) != 0 || held.st_uid != caller.uid
        || fstatat(trash.files.get(), inTrash.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || there.st_uid == caller.uid)
        return;
    if (renameat2(trash.files.get(), inTrash.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        unlinkat(trash.info.get(), infoName.c_str(), 0);
}

// Whether only root may change the folder held by `folder`: root's, with
// no write for its group or everyone and no access list. Nothing can have
// been put at a name of it since the check but by root.
bool onlyRootChanges(int folder)
{
    struct stat st {};
    return fstat(folder, &st) == 0 && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
        && !hasAccessList(folder);
}

} // namespace

bool openTrash(int homeFd, const Parts &home, const Request &request, TrashFolders &trash)
{
    const std::optional<Parts> parts = partsOf(request.trash);
    if (!parts || parts->size() <= home.size() || !startsWith(*parts, home))
        return false;
    FileDescriptor folder(::dup(homeFd));
    for (std::size_t i = home.size(); folder && i < parts->size(); ++i)
        folder = FileDescriptor(::openat(folder.get(), (*parts)[i].c_str(), openFolder));
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0 || st.st_dev != request.trashIdentity.dev
        || st.st_ino != request.trashIdentity.ino || st.st_uid != request.uid)
        return false;
    trash.dev = st.st_dev;
    trash.dir = std::move(folder);
    for (const auto &[part, fd] : {std::pair{"files", &trash.files}, std::pair{"info", &trash.info}}) {
        *fd = FileDescriptor(::openat(trash.dir.get(), part, openFolder));
        struct stat own {};
        if (!*fd || fstat(fd->get(), &own) != 0 || own.st_uid != request.uid || own.st_dev != st.st_dev)
            return false;
    }
    trash.mount = mountOf(trash.files.get());
    return true;
}

Outcome moveToTrash(const TrashFolders &trash, int folder, const std::string &name, const std::string &path,
                    int entry, const struct stat &st, const Account &caller, std::time_t now)
{
    const std::string text = infoText(path, now);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string inTrash = TrashName::of(name, attempt);
        const std::string infoName = inTrash + ".trashinfo";
        const FileDescriptor info(
            ::openat(trash.info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info) {
            if (errno == EEXIST)
                continue;
            return {Verdict::Failed, errno};
        }
        // Taking back a restore entry of ours that no item came to: the
        // name is in the user's own folder, where they could remove it too.
        if (!writeAll(info.get(), text) || fchown(info.get(), caller.uid, caller.gid) != 0) {
            const int error = errno;
            unlinkat(trash.info.get(), infoName.c_str(), 0);
            return {Verdict::Failed, error};
        }
        if (renameat2(folder, name.c_str(), trash.files.get(), inTrash.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            unlinkat(trash.info.get(), infoName.c_str(), 0);
            if (error == EEXIST)
                continue;
            // ENOENT is also the answer of a Trash folder removed meanwhile:
            // the item is missing only when its own name is gone.
            if (error == ENOENT) {
                struct stat still {};
                const bool gone = fstatat(folder, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
                return {gone ? Verdict::Missing : Verdict::TrashUnusable, 0};
            }
            return {Verdict::Failed, error};
        }
        if (const std::optional<std::string> now = nameInFiles(trash, inTrash, entry, st)) {
            // Renamed in the Trash since: its restore entry follows it
            // where that name is free.
            if (*now != inTrash)
                renameat2(trash.info.get(), infoName.c_str(), trash.info.get(), (*now + ".trashinfo").c_str(),
                          RENAME_NOREPLACE);
            return {Verdict::Moved, 0};
        }
        // Out of a folder that only root may change, what the rename took
        // is the very entry checked: the caller moved it on from their own
        // Trash since, and it left its place all the same.
        if (caller.uid != 0 && onlyRootChanges(folder))
            return {Verdict::Moved, 0};
        // The caller moved it on, out of their Trash just after the rename
        // or out of its place just before it: it left its folder all the
        // same, for somewhere else than the Trash.
        const bool left = !isAt(folder, name, st);
        putBack(trash, inTrash, infoName, folder, name, caller);
        return {left ? Verdict::Displaced : Verdict::Changed, 0};
    }
    return {Verdict::Failed, EEXIST};
}

} // namespace AdminMover
