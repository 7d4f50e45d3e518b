#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <ctime>
#include <unistd.h>

// Things that can stand where a program expects a small regular file.
namespace HostileFiles {

// A FIFO at `path`, its folders made first.
inline bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A symbolic link at `path` to `target`, its folders made first.
inline bool makeLink(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return QFile::link(target, path);
}

// Makes the file at `path` (kept when it exists) `bytes` long, with no blocks
// behind the growth: "a 3 GB file" at no cost.
inline bool makeOversize(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(bytes);
}

// Sets the file's access and modification times `days` back, so that the
// system's relatime rule would move the access time on the next read.
inline bool ageTimes(const QString &path, int days)
{
    struct timespec times[2] = {};
    times[0].tv_sec = ::time(nullptr) - time_t(days) * 86400;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// The file's access time, in seconds since 1970; -1 when it cannot be read.
inline qint64 accessTime(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_atim.tv_sec) : -1;
}

// Runs `work` and answers whether it returned within a few seconds. Work
// stuck opening the FIFO at `fifo` is then released (a writer comes and goes)
// so that a failing test ends instead of hanging.
inline bool returnsPromptly(const QString &fifo, const std::function<void()> &work)
{
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    const QByteArray native = QFile::encodeName(fifo);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

} // namespace HostileFiles
