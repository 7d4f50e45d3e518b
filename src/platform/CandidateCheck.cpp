#include "CandidateCheck.h"

#include "TreeWalk.h"

#include <QByteArrayList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace CandidateCheck {

namespace {

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray below(const QByteArray &root, const QByteArray &relative)
{
    if (relative.isEmpty())
        return root;
    return root + (root.endsWith('/') ? "" : "/") + relative;
}

// Why the folder `relative` below `root` could not be opened: the first
// folder on the way that fails, and what took its place. Only on the path of
// a refusal, so opening each step again costs nothing that matters.
Result whyNotOpened(const QByteArray &root, const QByteArrayList &folders)
{
    QByteArray relative;
    for (qsizetype i = -1; i < folders.size(); ++i) {
        if (i >= 0)
            relative += (relative.isEmpty() ? "" : "/") + folders[i];
        const int fd = TreeWalk::openBelow(root, relative);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        const int error = errno;
        const QByteArray at = below(root, relative);
        if (i < 0)
            return {error == ENOENT || error == ENOTDIR ? Verdict::Missing : Verdict::Unreachable, at};
        if (error == EXDEV)
            return {Verdict::OtherDevice, at};
        struct stat st {};
        if (fstatat(AT_FDCWD, at.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            return {errno == ENOENT || errno == ENOTDIR ? Verdict::Missing : Verdict::Unreachable, at};
        if (S_ISLNK(st.st_mode))
            return {Verdict::LinkedFolder, at};
        // Something else took the folder's place: what was found there is gone.
        return {S_ISDIR(st.st_mode) ? Verdict::Unreachable : Verdict::Missing, at};
    }
    // It opens now: the tree changed while it was looked at.
    return {Verdict::Unreachable, below(root, folders.join('/'))};
}

} // namespace

Result check(const QByteArray &rootPath, const QByteArray &candidate)
{
    const QByteArray root = withoutTrailingSlashes(rootPath);
    const QByteArray path = withoutTrailingSlashes(candidate);
    if (!root.startsWith('/') || !path.startsWith('/'))
        return {Verdict::OutsideRoot, {}};

    // The candidate that is the root itself has no folder below the root.
    if (path == root) {
        struct stat st {};
        if (fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
            return {errno == ENOENT || errno == ENOTDIR ? Verdict::Missing : Verdict::Unreachable, path};
        return {};
    }
    const QByteArray prefix = root == "/" ? root : root + '/';
    if (!path.startsWith(prefix))
        return {Verdict::OutsideRoot, {}};
    QByteArrayList folders;
    for (const QByteArray &part : path.mid(prefix.size()).split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return {Verdict::OutsideRoot, {}};
        folders.append(part);
    }
    const QByteArray name = folders.takeLast();

    // The walk's own way down, so the move passes only where the finder could.
    const int folder = TreeWalk::openBelow(root, folders.join('/'));
    if (folder < 0)
        return whyNotOpened(root, folders);
    struct statx parent {}, st {};
    const bool read = statx(folder, "", AT_EMPTY_PATH, STATX_TYPE, &parent) == 0
                      && statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE, &st) == 0;
    const int error = errno;
    ::close(folder);
    const QByteArray at = below(root, folders.join('/'));
    if (!read)
        return {error == ENOENT || error == ENOTDIR ? Verdict::Missing : Verdict::Unreachable, at};
    if (TreeWalk::isDirectory(st) && TreeWalk::isMountPoint(st, TreeWalk::device(parent)))
        return {Verdict::OtherDevice, path};
    return {};
}

bool stillThere(const QByteArray &path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace CandidateCheck
