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
