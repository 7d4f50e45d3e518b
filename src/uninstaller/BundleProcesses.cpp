#include "BundleProcesses.h"

#include "NativePath.h"

#include <QThread>

#include <unistd.h>

#include <cstdlib>

namespace {

// Time for the quit programs' helpers to let go of the bundle's files.
constexpr int settleMs = 300;

// The bundle's path as the kernel gives executables: links resolved.
QByteArray resolvedOf(const QByteArray &bundlePath)
{
    char *real = ::realpath(bundlePath.constData(), nullptr);
    const QByteArray resolved = real ? QByteArray(real) : NativePath::clean(bundlePath);
    std::free(real);
    return resolved;
}

} // namespace

namespace BundleProcesses {

QList<ProcessIdentity> inside(const QByteArray &bundlePath)
{
    const QByteArray path = resolvedOf(bundlePath);
    const QByteArray prefix = path + '/';
    const uid_t user = ::getuid();
    const qint32 self = qint32(::getpid());
    QList<ProcessIdentity> found;
    ProcessTable table;
    for (const ProcessEntry &p : table.list())
        if (p.uid == user && p.pid != self && (p.executable.startsWith(prefix) || p.executable == path))
            found.append(ProcessIdentity::of(p));
    return found;
}

void quit(const QByteArray &bundlePath, ProcessStopper::Wait wait)
{
    const QList<ProcessIdentity> running = inside(bundlePath);
    if (running.isEmpty())
        return;
    ProcessStopper::stopAll(running, wait);
    QThread::msleep(settleMs);
}

} // namespace BundleProcesses
