#include "BundleProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int checks = 25;
constexpr int checkMs = 200;
constexpr int settleMs = 300;

// The executable of `pid` when it runs as this user; "" once it has ended
// (a zombie has no executable left).
QByteArray executableOf(const QByteArray &pid)
{
    struct stat st {};
    const QByteArray dir = "/proc/" + pid;
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != ::getuid())
        return {};
    char target[4096];
    const ssize_t n = ::readlink((dir + "/exe").constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, int(n)) : QByteArray();
}

// The bundle's path as /proc gives executables: links resolved, then "/".
QByteArray prefixOf(const QString &bundlePath)
{
    const QString resolved = QFileInfo(bundlePath).canonicalFilePath();
    QByteArray prefix = QFile::encodeName(resolved.isEmpty() ? QDir::cleanPath(bundlePath) : resolved);
    prefix += '/';
    return prefix;
}

bool runsInside(pid_t pid, const QByteArray &prefix)
{
    return executableOf(QByteArray::number(pid)).startsWith(prefix);
}

} // namespace

namespace BundleProcesses {

QList<pid_t> inside(const QString &bundlePath)
{
    const QByteArray prefix = prefixOf(bundlePath);
    QList<pid_t> found;
    const pid_t self = ::getpid();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (numeric && pid != self && runsInside(pid, prefix))
            found.append(pid);
    }
    return found;
}

void quit(const QString &bundlePath)
{
    const QList<pid_t> running = inside(bundlePath);
    if (running.isEmpty())
        return;
    const QByteArray prefix = prefixOf(bundlePath);
    // Gone, or its number now belongs to a program outside the bundle.
    const auto anyLeft = [&] {
        for (pid_t pid : running)
            if (runsInside(pid, prefix))
                return true;
        return false;
    };
    for (pid_t pid : running)
        ::kill(pid, SIGTERM);
    for (int i = 0; i < checks && anyLeft(); ++i)
        QThread::msleep(checkMs);
    for (pid_t pid : running)
        if (runsInside(pid, prefix))
            ::kill(pid, SIGKILL);
    QThread::msleep(settleMs);
}

} // namespace BundleProcesses
