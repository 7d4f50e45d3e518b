#include "CandidateCheck.h"

#include <QByteArrayList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace CandidateCheck {

namespace {

// Only search permission is needed on the way, as for the move itself.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// Why `name` in `dirFd` could not be opened as a folder.
Verdict whyNotAFolder(int dirFd, const char *name)
{
    struct stat st {};
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Verdict::Missing : Verdict::Unreachable;
    if (S_ISLNK(st.st_mode))
        return Verdict::LinkedFolder;
    // Something else took the folder's place: what was found there is gone.
    return S_ISDIR(st.st_mode) ? Verdict::Unreachable : Verdict::Missing;
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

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
    QByteArrayList components;
    for (const QByteArray &part : path.mid(prefix.size()).split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return {Verdict::OutsideRoot, {}};
        components.append(part);
    }

    Descriptor folder(::open(root.constData(), folderFlags));
    if (folder.get() < 0)
        return {whyNotAFolder(AT_FDCWD, root.constData()), root};
    struct stat rootSt {};
    if (fstat(folder.get(), &rootSt) != 0)
        return {Verdict::Unreachable, root};

    QByteArray reached = root;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        const QByteArray &name = components[i];
        reached += (reached.endsWith('/') ? "" : "/") + name;
        const int next = openat(folder.get(), name.constData(), folderFlags);
        if (next < 0)
            return {whyNotAFolder(folder.get(), name.constData()), reached};
        folder.reset(next);
        struct stat st {};
        if (fstat(folder.get(), &st) != 0)
            return {Verdict::Unreachable, reached};
        if (st.st_dev != rootSt.st_dev)
            return {Verdict::OtherDevice, reached};
    }

    struct stat st {};
    if (fstatat(folder.get(), components.last().constData(), &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? Verdict::Missing : Verdict::Unreachable, reached};
    if (S_ISDIR(st.st_mode) && st.st_dev != rootSt.st_dev)
        return {Verdict::OtherDevice, path};
    return {};
}

} // namespace CandidateCheck
