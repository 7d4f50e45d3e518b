/*
 * Sends signals to checked processes through pidfds, either one signal at a time or as SIGTERM
 * followed by SIGKILL for what remains. Each entry point first goes through openChecked, which
 * yields a pidfd or the reason there is none. The single stop returns at once and lets timed
 * callbacks look for the exit, their state held in a shared Stopping; the stop for several blocks
 * in poll under one common deadline.
 */
#include "ProcessStopper.h"

#include "Clock.h"

#include <QPointer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int pidfdOpen(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfdSignal(int fd, int sig) { return int(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0)); }

// A pidfd reads as ready once its process has ended.
bool exited(int fd)
{
    pollfd p{fd, POLLIN, 0};
    // The zero time-out makes this a look, not a wait; a failed poll counts as still running.
    return ::poll(&p, 1, 0) > 0;
}

// The pidfd of the listed process after its check; -1 with the reason when
// it may not be signalled.
int openChecked(const ProcessIdentity &process, const QString &procRoot, ProcessStopper::Result &why)
{
    if (process.pid <= 1) {
        why = ProcessStopper::Result::refused;
        return -1;
    }
    // Opened before the check: if the pid passes to another process afterwards, this descriptor
    // still means the one that was open, never the newcomer.
    const int fd = pidfdOpen(pid_t(process.pid));
    if (fd < 0) {
        why = errno == ESRCH ? ProcessStopper::Result::gone : ProcessStopper::Result::failed;
        return -1;
    }
    // Only `same` hands the open descriptor to the caller, who must close it; the other outcomes
    // fall through to the close below.
    switch (ProcessTable::check(process, procRoot)) {
    case ProcessTable::Check::same: return fd;
    case ProcessTable::Check::gone: why = ProcessStopper::Result::gone; break;
    case ProcessTable::Check::changed: why = ProcessStopper::Result::changed; break;
    case ProcessTable::Check::hidden: why = ProcessStopper::Result::hidden; break;
    case ProcessTable::Check::refused: why = ProcessStopper::Result::refused; break;
    }
    ::close(fd);
    return -1;
}

// Shared by the successive callbacks of one stop; the pidfd closes when the last holder lets go.
struct Stopping {
    int fd = -1;
    int probes = 0;
    ProcessStopper::Wait wait;
    QPointer<QObject> context;
    std::function<void(ProcessStopper::Result)> done;
    ~Stopping()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void probe(const std::shared_ptr<Stopping> &s)
{
    // Each look schedules the next, so the first comes one interval after SIGTERM. With 15 probes
    // of 200 ms, SIGKILL follows the look at about 3 seconds.
    Clock::current().after(s->wait.intervalMs, s->context, [s] {
        ++s->probes;
        if (exited(s->fd)) {
            s->done(ProcessStopper::Result::ended);
            return;
        }
        if (s->probes >= s->wait.probes) {
            // It may leave between the probe and the kill; either way it is over.
            pidfdSignal(s->fd, SIGKILL);
            s->done(ProcessStopper::Result::killed);
            return;
        }
        probe(s);
    });
}

} // namespace

namespace ProcessStopper {

Result signal(const ProcessIdentity &process, int signal, const QString &procRoot)
{
    Result why = Result::failed;
    const int fd = openChecked(process, procRoot, why);
    if (fd < 0)
        return why;
    const bool sent = pidfdSignal(fd, signal) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (sent)
        return Result::sent;
    return error == ESRCH ? Result::gone : Result::failed;
}

void stop(const ProcessIdentity &process, QObject *context, std::function<void(Result)> done, Wait wait, const QString &procRoot)
{
    auto s = std::make_shared<Stopping>();
    s->context = context;
    s->wait = wait;
    s->done = done ? std::move(done) : [](Result) {};
    Result why = Result::failed;
    s->fd = openChecked(process, procRoot, why);
    if (s->fd >= 0) {
        if (pidfdSignal(s->fd, SIGTERM) == 0) {
            probe(s);
            return;
        }
        why = errno == ESRCH ? Result::gone : Result::failed;
    }
    // Early outcomes also go through the clock, so `done` is reached the same way as after a
    // probe.
    Clock::current().after(0, context, [s, why] { s->done(why); });
}

QList<Result> stopAll(const QList<ProcessIdentity> &processes, Wait wait, const QString &procRoot)
{
    QList<Result> results(processes.size(), Result::failed);
    std::vector<pollfd> waiting;
    // Maps a waiting slot to its result: if the second of three processes is gone, this holds 0
    // and 2.
    std::vector<qsizetype> waitingIndex;
    for (qsizetype i = 0; i < processes.size(); ++i) {
        const int fd = openChecked(processes[i], procRoot, results[i]);
        if (fd < 0)
            continue;
        if (pidfdSignal(fd, SIGTERM) != 0) {
            results[i] = errno == ESRCH ? Result::gone : Result::failed;
            ::close(fd);
            continue;
        }
        // Provisional: the last loop turns it into `killed` for a process still there.
        results[i] = Result::ended;
        waiting.push_back({fd, POLLIN, 0});
        waitingIndex.push_back(i);
    }

    // A pidfd turns readable when its process ends, so the wait wakes for
    // each one that leaves rather than on a fixed beat.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(qint64(wait.probes) * wait.intervalMs);
    // Shrinks as processes leave, while `waiting` keeps every descriptor for the final look and
    // close.
    std::vector<pollfd> left = waiting;
    while (!left.empty()) {
        const auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        // Also keeps a negative time-out, which would block without limit, from reaching poll.
        if (remaining <= 0)
            break;
        if (::poll(left.data(), nfds_t(left.size()), int(remaining)) < 0 && errno != EINTR)
            break;
        // Asks each pidfd afresh, since an interrupted poll leaves no usable revents.
        std::erase_if(left, [](const pollfd &p) { return exited(p.fd); });
    }
    for (std::size_t k = 0; k < waiting.size(); ++k) {
        // It may leave between the last look and the kill; either way it is over.
        if (!exited(waiting[k].fd)) {
            pidfdSignal(waiting[k].fd, SIGKILL);
            results[waitingIndex[k]] = Result::killed;
        }
        ::close(waiting[k].fd);
    }
    return results;
}

} // namespace ProcessStopper
