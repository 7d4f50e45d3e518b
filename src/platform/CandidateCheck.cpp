/*
 * Checks a candidate path one component at a time and, on success, hands back an open descriptor
 * of its parent folder plus its last name. check() first compares the paths as text, then opens
 * the root through openRoot(), walks down with openat() and finally looks at the candidate itself.
 * A candidate equal to the root goes through checkRootItself() instead. Helpers turn errno into a
 * Verdict, so it has to be read before another system call can overwrite it.
 */
#include "CandidateCheck.h"

#include "TreeWalk.h"

#include <QByteArrayList>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace CandidateCheck {

namespace {

// Links are followed with these flags; openRoot() adds O_NOFOLLOW where the root must still be a
// real folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

QByteArray withoutTrailingSlashes(QByteArray path)
{
    // The size test keeps "/" itself from becoming empty; "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// ENOENT and ENOTDIR both prove that the path leads nowhere now; any other error proves nothing,
// so the caller's own verdict stands.
Verdict goneOr(int error, Verdict otherwise)
{
    return error == ENOENT || error == ENOTDIR ? Verdict::Missing : otherwise;
}

// The folder holding `path` and its last name, opened as the path leads (a
// link on the way followed).
FileDescriptor openParent(const QByteArray &path, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    *name = path.mid(slash + 1);
    // For "/a" the slash is at 0 and left(0) would be empty, so the parent is spelled out as "/".
    const QByteArray parent = slash == 0 ? QByteArray("/") : path.left(slash);
    return FileDescriptor(TreeWalk::openPath(parent.constData(), folderFlags));
}

// Asks the open descriptor, not the path, so the folder compared is the very one used afterwards.
// Inode numbers are unique only within a device, hence both fields.
bool sameIdentity(int fd, const FileIdentity &identity)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_dev == identity.dev && st.st_ino == identity.ino;
}

// The root as the search saw it; on failure `result` says why.
FileDescriptor openRoot(const SearchRoot &root, const QByteArray &path, Result &result)
{
    if (!root.home.isEmpty()) {
        QByteArray link;
        FileDescriptor fd(TreeWalk::openSearched(root.home, path, &link));
        if (!fd) {
            // A non-empty `link` names the link that stopped the way down from the home, which
            // means a changed root; without one, errno decides.
            result = {link.isEmpty() ? goneOr(errno, Verdict::Unreachable) : Verdict::RootChanged,
                      link.isEmpty() ? path : link, {}, {}};
            return {};
        }
        if (root.identity && !sameIdentity(fd.get(), *root.identity)) {
            result = {Verdict::RootChanged, path, {}, {}};
            return {};
        }
        return fd;
    }
    // Only a root recorded as a real folder refuses a link at its last component; a root that was
    // a link, or has no identity, is followed.
    const bool keepRealFolder = root.identity && !root.linked;
    FileDescriptor fd(TreeWalk::openPath(path.constData(), folderFlags | (keepRealFolder ? O_NOFOLLOW : 0)));
    if (!fd) {
        // Saved because the lstat() below may overwrite errno.
        const int error = errno;
        struct stat st {};
        // Opening a link with O_DIRECTORY and O_NOFOLLOW can fail with either error, and ENOTDIR
        // also fits a plain file, so lstat() confirms that it is a link.
        if (keepRealFolder && (error == ELOOP || error == ENOTDIR) && lstat(path.constData(), &st) == 0
            && S_ISLNK(st.st_mode))
            result = {Verdict::RootChanged, path, {}, {}};
        else
            result = {goneOr(error, Verdict::Unreachable), path, {}, {}};
        return {};
    }
    if (root.identity && !sameIdentity(fd.get(), *root.identity)) {
        result = {Verdict::RootChanged, path, {}, {}};
        return {};
    }
    return fd;
}

// Why the entry `name` of the open folder `dirFd` could not be opened as a
// folder: what took its place.
Verdict whyNotOpened(int dirFd, const QByteArray &name, int error)
{
    // check() sets EXDEV itself for a folder it opened but found to be a mount point.
    if (error == EXDEV)
        return Verdict::OtherDevice;
    struct stat st {};
    if (fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return goneOr(errno, Verdict::Unreachable);
    if (S_ISLNK(st.st_mode))
        return Verdict::LinkedFolder;
    // A file took the folder's place: what was found there is gone.
    return S_ISDIR(st.st_mode) ? Verdict::Unreachable : Verdict::Missing;
}

// The path of the first `count` folders under `root`, for Result::at: "/" with a and b and a count
// of 2 gives "/a/b".
QByteArray below(const QByteArray &root, const QByteArrayList &folders, qsizetype count)
{
    QByteArray at = root;
    for (qsizetype i = 0; i < count; ++i)
        at += (at.endsWith('/') ? "" : "/") + folders[i];
    return at;
}

// The candidate that is the root itself: looked at in the root's parent.
Result checkRootItself(const SearchRoot &root, const QByteArray &path)
{
    Result result;
    FileDescriptor parent = openParent(path, &result.name);
    if (!root.home.isEmpty()) {
        // The way to it is held to the search's: no link below the home.
        const qsizetype slash = path.lastIndexOf('/');
        QByteArray link;
        parent = FileDescriptor(TreeWalk::openSearched(root.home, slash == 0 ? QByteArray("/") : path.left(slash), &link));
        if (!parent && !link.isEmpty())
            return {Verdict::RootChanged, link, {}, {}};
    }
    struct stat st {};
    if (!parent || fstatat(parent.get(), result.name.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return {goneOr(errno, Verdict::Unreachable), path, {}, {}};
    // A root that was a link is exempt: this stat sees the link's own inode, while the identity is
    // compared elsewhere with the folder behind it.
    if (root.identity && !root.linked
        && (S_ISLNK(st.st_mode) || st.st_dev != root.identity->dev || st.st_ino != root.identity->ino))
        return {Verdict::RootChanged, path, {}, {}};
    result.folder = std::move(parent);
    return result;
}

} // namespace

Result check(const SearchRoot &searchRoot, const QByteArray &candidate)
{
    const QByteArray root = withoutTrailingSlashes(searchRoot.path);
    const QByteArray path = withoutTrailingSlashes(candidate);
    if (!root.startsWith('/') || !path.startsWith('/'))
        return {Verdict::OutsideRoot, {}, {}, {}};
    if (path == root)
        return checkRootItself(searchRoot, path);
    // The closing slash keeps "/home/ab" from passing as below "/home/a"; the root "/" already
    // ends in one.
    const QByteArray prefix = root == "/" ? root : root + '/';
    if (!path.startsWith(prefix))
        return {Verdict::OutsideRoot, {}, {}, {}};
    QByteArrayList folders;
    for (const QByteArray &part : path.mid(prefix.size()).split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return {Verdict::OutsideRoot, {}, {}, {}};
        folders.append(part);
    }
    // Never empty here: the path differs from the root, starts with the prefix and has no trailing
    // slash, so one part remains. Root "/r" and candidate "/r/x//y/" give folders [x] and name y.
    const QByteArray name = folders.takeLast();

    Result result;
    FileDescriptor folder = openRoot(searchRoot, root, result);
    if (!folder)
        return result;
    struct statx st {};
    if (statx(folder.get(), "", AT_EMPTY_PATH, STATX_TYPE, &st) != 0)
        return {Verdict::Unreachable, root, {}, {}};
    const dev_t rootDevice = TreeWalk::device(st);

    // The walk's own way down, so the move passes only where the finder could.
    for (qsizetype i = 0; i < folders.size(); ++i) {
        FileDescriptor next(openat(folder.get(), folders[i].constData(), TreeWalk::openFlags));
        if (next && (statx(next.get(), "", AT_EMPTY_PATH, STATX_TYPE, &st) != 0 || TreeWalk::isMountPoint(st, rootDevice))) {
            next.reset();
            // Set after reset(), since closing the descriptor may change errno.
            errno = EXDEV;
        }
        if (!next)
            return {whyNotOpened(folder.get(), folders[i], errno), below(root, folders, i + 1), {}, {}};
        folder = std::move(next);
    }
    // The candidate is compared with the folder that holds it, and only when it is a directory; a
    // file or a link passes.
    struct statx parent {};
    if (statx(folder.get(), "", AT_EMPTY_PATH, STATX_TYPE, &parent) != 0
        || statx(folder.get(), name.constData(), TreeWalk::statFlags, STATX_TYPE, &st) != 0)
        return {goneOr(errno, Verdict::Unreachable), below(root, folders, folders.size()), {}, {}};
    if (TreeWalk::isDirectory(st) && TreeWalk::isMountPoint(st, TreeWalk::device(parent)))
        return {Verdict::OtherDevice, path, {}, {}};
    result.folder = std::move(folder);
    result.name = name;
    return result;
}

bool stillThere(const SearchRoot &root, const QByteArray &path)
{
    // A changed root, a linked folder or a refused open all count as still there.
    return check(root, path).verdict != Verdict::Missing;
}

bool stillThere(const QByteArray &path)
{
    QByteArray name;
    const FileDescriptor parent = openParent(withoutTrailingSlashes(path), &name);
    if (!parent)
        return errno != ENOENT && errno != ENOTDIR;
    struct stat st {};
    return fstatat(parent.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace CandidateCheck
