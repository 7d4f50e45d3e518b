#include "Ownership.h"

#include "TreeWalk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Ownership {

namespace {

constexpr unsigned ownerFields = STATX_TYPE | STATX_MODE | STATX_INO | STATX_UID;

// Every entry below a folder, judged by its owner: links by their own
// owner, never followed.
class OwnerLook final : public TreeWalk::Visitor
{
public:
    explicit OwnerLook(uid_t user) : tally(user) {}

    bool visit(const TreeWalk::Entry &entry) override
    {
        return tally.meet(entry.dirFd, entry.name, entry.st.stx_uid, TreeWalk::isDirectory(entry.st));
    }

    void leave(int, const char *, bool opened) override
    {
        if (!opened)
            tally.unlisted();
    }

    Tally tally;
};

} // namespace

Found look(int folderFd, const char *name, uid_t user)
{
    struct statx st {};
    if (statx(folderFd, name, TreeWalk::statFlags, ownerFields, &st) != 0)
        return errno == ENOENT ? Found::Nothing : Found::Unlisted;
    if (thirdAccounts(st.stx_uid, user))
        return Found::OtherAccount;
    if (!TreeWalk::isDirectory(st))
        return Found::Nothing;
    const int fd = openat(folderFd, name, TreeWalk::openFlags);
    struct statx opened {};
    if (fd < 0 || statx(fd, "", AT_EMPTY_PATH, STATX_INO, &opened) != 0 || TreeWalk::device(opened) != TreeWalk::device(st)
        || opened.stx_ino != st.stx_ino || faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        if (fd >= 0)
            ::close(fd);
        return Found::Unlisted;
    }
    OwnerLook owners(user);
    TreeWalk::Options options;
    options.mask = STATX_UID;
    options.reportLinks = true;
    if (!TreeWalk(owners, options).run(fd))
        owners.tally.unlisted();
    return owners.tally.found();
}

} // namespace Ownership
