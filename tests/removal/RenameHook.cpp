/*
 * Stands in for renameat2 so that test code can run right at a rename. The setters and the wrapper
 * share one mutex-guarded record: one armed name with its queue of steps and, apart from it, one
 * name to refuse. Arming again, before or after, replaces whatever steps were left.
 */
#include "RenameHook.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Pending {
    std::mutex mutex;
    QByteArray name;
    QList<std::function<void()>> steps;
    bool after = false;
    QByteArray refused;
    int error = 0;
};

Pending &pending()
{
    static Pending p;
    return p;
}

} // namespace

void RenameHook::beforeRenamesOf(const QByteArray &name, QList<std::function<void()>> steps)
{
    std::lock_guard lock(pending().mutex);
    pending().name = name;
    pending().steps = std::move(steps);
    pending().after = false;
}

void RenameHook::afterRenamesOf(const QByteArray &name, QList<std::function<void()>> steps)
{
    std::lock_guard lock(pending().mutex);
    pending().name = name;
    pending().steps = std::move(steps);
    pending().after = true;
}

void RenameHook::refuseNoReplaceOf(const QByteArray &name, int error)
{
    std::lock_guard lock(pending().mutex);
    pending().refused = name;
    pending().error = error;
}

// Takes the place of the C library's renameat2 in this executable: the same
// system call, before or after the step waiting for this name, if any.
extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags) noexcept
{
    std::function<void()> step;
    bool after = false;
    {
        std::lock_guard lock(pending().mutex);
        const QByteArray old(oldPath);
        // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path; "a/b" gives "b".
        const QByteArray name = old.mid(old.lastIndexOf('/') + 1);
        // A refused call returns before the queue is looked at, so it uses up no step.
        if ((flags & RENAME_NOREPLACE) && !pending().refused.isEmpty() && name == pending().refused) {
            errno = pending().error;
            return -1;
        }
        if (!pending().steps.isEmpty() && name == pending().name) {
            // Taken under the lock but run once it is released: a step that itself renames would
            // otherwise lock the same mutex again.
            step = pending().steps.takeFirst();
            after = pending().after;
        }
    }
    if (step && !after)
        step();
    const int answer = int(syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
    if (step && after) {
        // The step may change errno, and the caller must see the rename's own.
        const int error = errno;
        step();
        errno = error;
    }
    return answer;
}
