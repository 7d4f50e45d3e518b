#include "RegularFile.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFile::Status statusOf(const struct stat &st, qint64 cap)
{
    if (!S_ISREG(st.st_mode))
        return RegularFile::Status::NotRegular;
    if (st.st_size > cap)
        return RegularFile::Status::TooLarge;
    return RegularFile::Status::Usable;
}

RegularFile::Status statusOfError(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return RegularFile::Status::Missing;
    if (error == ELOOP) // O_NOFOLLOW met a link
        return RegularFile::Status::NotRegular;
    return RegularFile::Status::Unreadable;
}

RegularFile::Content readChecked(const QByteArray &native, qint64 cap, RegularFile::Links links)
{
    using RegularFile::Status;
    // O_NONBLOCK: should a FIFO take the file's place after the check, the
    // open returns at once and fstat below turns it away.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (links == RegularFile::Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(native.constData(), flags);
    if (fd < 0)
        return {statusOfError(errno), {}};

    RegularFile::Content content;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        content.status = Status::Unreadable;
    else
        content.status = statusOf(st, cap);
    if (content.status == Status::Usable) {
        // One byte past the cap tells a file that grew since fstat.
        QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, cap)) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                content.status = Status::Unreadable;
                break;
            }
            if (n == 0)
                break;
            filled += n;
            if (filled == bytes.size() && filled <= cap)
                bytes.resize(std::min<qint64>(cap, filled * 2) + 1);
        }
        if (content.status == Status::Usable && filled > cap)
            content.status = Status::TooLarge;
        if (content.status == Status::Usable) {
            bytes.truncate(filled);
            content.bytes = std::move(bytes);
        }
    }
    ::close(fd);
    return content;
}

RegularFile::Status checkNative(const QByteArray &native, qint64 cap, RegularFile::Links links)
{
    struct stat st {};
    const int r = links == RegularFile::Links::Follow ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    if (r != 0)
        return statusOfError(errno);
    return statusOf(st, cap);
}

} // namespace

namespace RegularFile {

Status check(const QString &path, qint64 cap, Links links)
{
    return checkNative(QFile::encodeName(path), cap, links);
}

Content read(const QByteArray &path, qint64 cap, Links links)
{
    // Looking before opening keeps device nodes closed: opening some of them
    // has effects of its own.
    Content content{checkNative(path, cap, links), {}};
    if (content.status == Status::Usable)
        content = readChecked(path, cap, links);
    if (content.status != Status::Usable && content.status != Status::Missing)
        qWarning().noquote() << "Left" << QFile::decodeName(path) << "unread:" << describe(content.status);
    return content;
}

Content read(const QString &path, qint64 cap, Links links)
{
    return read(QFile::encodeName(path), cap, links);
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
    }
    return {};
}

} // namespace RegularFile
