#pragma once

#include "WaitUntil.h"
#include "WriteFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// Small helpers to lay out fixture trees with real allocated sizes.
namespace Fixture {

inline void makeParent(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
}

// A file whose blocks are really allocated (no data written, so it is quick).
inline QString allocate(const QString &path, qint64 bytes)
{
    makeParent(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (bytes > 0)
            posix_fallocate(fd, 0, bytes);
        ::close(fd);
    }
    return path;
}

// A file of `bytes` logical bytes with no blocks behind it.
inline QString sparse(const QString &path, qint64 bytes)
{
    makeParent(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.resize(bytes);
    return path;
}

// Bytes the disk gives the item, as the engines count them.
inline qint64 allocated(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// Content that differs with `seed`, so copies are made on purpose only.
inline QByteArray content(qint64 bytes, int seed)
{
    QByteArray b(bytes, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed) * 747796405u;
    for (qint64 i = 0; i < bytes; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x);
    }
    return b;
}

// The tests' one wait, under the name these tests use.
using ::waitUntil;

// The birth time of `path` in milliseconds, as the duplicate finder reads it;
// nullopt where the file system records none.
inline std::optional<qint64> bornAt(const QByteArray &path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0
        || !(st.stx_mask & STATX_BTIME))
        return std::nullopt;
    return qint64(st.stx_btime.tv_sec) * 1000 + st.stx_btime.tv_nsec / 1'000'000;
}

// Waits until a file made now is born later than `path`, so that copies made
// next are younger. No call sets a birth time, so the file system's own clock
// is asked, with a file made and removed beside `path`.
inline ::testing::AssertionResult waitUntilYoungerThan(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const std::optional<qint64> born = bornAt(native);
    if (!born)
        return ::testing::AssertionSuccess();
    const QByteArray probe = native + ".probe";
    return waitUntil([&] {
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        const std::optional<qint64> now = bornAt(probe);
        ::unlink(probe.constData());
        return now && *now > *born;
    });
}

// The names of a storage node's children, largest first as the tree keeps
// them.
template <typename Node>
QStringList names(const Node *node)
{
    QStringList out;
    for (const Node *c : node->children())
        out.append(c->name());
    return out;
}

} // namespace Fixture

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(", ").toStdString() << ']'; }
QT_END_NAMESPACE
