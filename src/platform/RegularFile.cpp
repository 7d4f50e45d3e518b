#include "RegularFile.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using RegularFile::Links;
using RegularFile::Status;

Status statusOf(const struct stat &st, qint64 cap)
{
    if (!S_ISREG(st.st_mode))
        return Status::NotRegular;
    if (st.st_size > cap)
        return Status::TooLarge;
    return Status::Usable;
}

Status statusOfError(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return Status::Missing;
    if (error == ELOOP) // O_NOFOLLOW met a link
        return Status::NotRegular;
    return Status::Unreadable;
}

// O_NONBLOCK: should a FIFO take the file's place after a check, the open
// returns at once and fstat turns it away. O_NOATIME is allowed only on the
// files of this user; on the others the open is made again without it.
int openWithoutWaiting(int dirFd, const char *path, Links links, bool keepAccessTime)
{
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    if (keepAccessTime) {
        const int fd = ::openat(dirFd, path, flags | O_NOATIME);
        if (fd >= 0 || errno != EPERM)
            return fd;
    }
    return ::openat(dirFd, path, flags);
}

enum class Extent { Whole, Head };

// Reads an open descriptor: the whole file within `limit` bytes, or its
// first `limit` bytes.
RegularFile::Content readOpen(int fd, qint64 limit, Extent extent)
{
    RegularFile::Content content;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {Status::Unreadable, {}};
    content.status = statusOf(st, extent == Extent::Whole ? limit : st.st_size);
    if (content.status != Status::Usable)
        return content;
    // One byte past the cap tells a whole file that grew since fstat. Kernel
    // files give no size, so a page is the first guess.
    const qint64 wanted = extent == Extent::Whole ? limit + 1 : limit;
    QByteArray bytes(qsizetype(std::min<qint64>(wanted, std::max<qint64>(st.st_size + 1, 4096))), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < wanted) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(wanted, qint64(filled) * 2)));
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Status::Unreadable, {}};
        if (n == 0)
            break;
        filled += n;
    }
    if (extent == Extent::Whole && filled > limit)
        return {Status::TooLarge, {}};
    bytes.truncate(filled);
    content.bytes = std::move(bytes);
    return content;
}

// One of our own files, looked at and then opened without following a link
// when it is a regular file of this user within the cap: the descriptor,
// or -1 with `status` saying why not.
int openOwn(int dirFd, const char *name, qint64 cap, Status &status)
{
    struct stat looked {};
    if (::fstatat(dirFd, name, &looked, AT_SYMLINK_NOFOLLOW) != 0)
        status = statusOfError(errno);
    else if (status = statusOf(looked, cap); status == Status::Usable && looked.st_uid != ::getuid())
        status = Status::NotOwn;
    if (status != Status::Usable)
        return -1;
    const int fd = openWithoutWaiting(dirFd, name, Links::Refuse, true);
    struct stat opened {};
    if (fd < 0) {
        status = statusOfError(errno);
    } else if (::fstat(fd, &opened) != 0 || opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) {
        status = Status::NotRegular; // something else took its place
        ::close(fd);
        return -1;
    }
    return fd;
}

Status checkNative(const QByteArray &native, qint64 cap, Links links)
{
    struct stat st {};
    const int r = links == Links::Follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    if (r != 0)
        return statusOfError(errno);
    return statusOf(st, cap);
}

// Looking before opening keeps device nodes closed: opening some of them
// has effects of its own.
RegularFile::Content readNative(const QByteArray &native, qint64 limit, Links links, Extent extent)
{
    const Status looked = checkNative(native, extent == Extent::Whole ? limit : std::numeric_limits<qint64>::max(), links);
    if (looked != Status::Usable)
        return {looked, {}};
    const int fd = openWithoutWaiting(AT_FDCWD, native.constData(), links, true);
    if (fd < 0)
        return {statusOfError(errno), {}};
    RegularFile::Content content = readOpen(fd, limit, extent);
    ::close(fd);
    return content;
}

} // namespace

namespace RegularFile {

Status check(const QString &path, qint64 cap, Links links)
{
    return checkNative(QFile::encodeName(path), cap, links);
}

Content read(const QByteArray &nativePath, qint64 cap, Links links)
{
    Content content = readNative(nativePath, cap, links, Extent::Whole);
    if (content.status != Status::Usable && content.status != Status::Missing)
        qWarning().noquote() << "Left" << QFile::decodeName(nativePath) << "unread:" << describe(content.status);
    return content;
}

Content read(const QString &path, qint64 cap, Links links)
{
    return read(QFile::encodeName(path), cap, links);
}

Content readOwn(int dirFd, const char *name, qint64 cap)
{
    Content content;
    const int fd = openOwn(dirFd, name, cap, content.status);
    if (fd >= 0) {
        content = readOpen(fd, cap, Extent::Whole);
        ::close(fd);
    }
    if (content.status != Status::Usable && content.status != Status::Missing)
        qWarning().noquote() << "Left" << QFile::decodeName(name) << "unread:" << describe(content.status);
    return content;
}

Status checkOwn(int dirFd, const char *name, qint64 cap)
{
    Status status = Status::Missing;
    if (const int fd = openOwn(dirFd, name, cap, status); fd >= 0)
        ::close(fd);
    return status;
}

Content head(const QByteArray &nativePath, qint64 length, Links links)
{
    return readNative(nativePath, std::max<qint64>(length, 0), links, Extent::Head);
}

Content head(const QString &path, qint64 length, Links links)
{
    return head(QFile::encodeName(path), length, links);
}

QByteArray kernelFile(const QString &path)
{
    return head(path, 1 << 20, Links::Follow).bytes;
}

int open(const QString &path, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    if (checkNative(native, std::numeric_limits<qint64>::max(), links) != Status::Usable)
        return -1;
    // Kernel files: their access time means nothing to anyone.
    const int fd = openWithoutWaiting(AT_FDCWD, native.constData(), links, false);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long readAt(int dirFd, const char *relative, char *buffer, std::size_t size, Record record)
{
    if (size == 0)
        return -1;
    const int fd = openWithoutWaiting(dirFd, relative, Links::Follow, false);
    if (fd < 0)
        return -1;
    if (record == Record::Kernel) {
        const long length = readRecord(fd, buffer, size);
        ::close(fd);
        return length;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    std::size_t length = 0;
    while (length + 1 < size) {
        const ssize_t n = ::read(fd, buffer + length, size - 1 - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        length += std::size_t(n);
    }
    ::close(fd);
    buffer[length] = '\0';
    return long(length);
}

int openRecord(int dirFd, const char *relative)
{
    return openWithoutWaiting(dirFd, relative, Links::Follow, false);
}

long readRecord(int fd, char *buffer, std::size_t size)
{
    if (size == 0)
        return -1;
    // A kernel record comes whole: a second read would only find its end.
    ssize_t n;
    do
        n = ::pread(fd, buffer, size - 1, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return -1;
    buffer[n] = '\0';
    return long(n);
}

QString describe(Status status)
{
    switch (status) {
    case Status::Usable:
        return QStringLiteral("a regular file");
    case Status::Missing:
        return QStringLiteral("missing");
    case Status::NotRegular:
        return QStringLiteral("not a regular file");
    case Status::TooLarge:
        return QStringLiteral("larger than expected");
    case Status::Unreadable:
        return QStringLiteral("unreadable");
    case Status::NotOwn:
        return QStringLiteral("another user's file");
    }
    return {};
}

} // namespace RegularFile
