#include "ProcessStop.h"

#include "Clock.h"

#include <QPointer>
#include <QSet>

#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessScanner {

namespace {

int pidfdOpen(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfdSignal(int fd, int sig) { return int(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0)); }
bool exited(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

struct Stopping {
    int fd = -1;
    int probes = 0;
    QPointer<QObject> context;
    std::function<void()> done;
    ~Stopping()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void probe(const std::shared_ptr<Stopping> &s)
{
    Clock::current().after(200, s->context, [s] {
        ++s->probes;
        if (exited(s->fd)) {
            s->done();
            return;
        }
        if (s->probes >= 15) {
            pidfdSignal(s->fd, SIGKILL);
            s->done();
            return;
        }
        probe(s);
    });
}

} // namespace

bool signalListed(const ProcInfo &p, int signal, const SystemRoots &roots)
{
    if (p.pid <= 1)
        return false;
    const int fd = pidfdOpen(pid_t(p.pid));
    if (fd < 0)
        return false;
    const bool sent = sameProcess(p, roots) && pidfdSignal(fd, signal) == 0;
    ::close(fd);
    return sent;
}

void stop(const ProcInfo &p, QObject *context, std::function<void()> done, const SystemRoots &roots)
{
    auto s = std::make_shared<Stopping>();
    s->context = context;
    s->done = done ? std::move(done) : [] {};
    // The pidfd is taken before the check, so the process checked is the one
    // every later signal reaches, whatever happens to the pid meanwhile.
    if (p.pid > 1)
        s->fd = pidfdOpen(pid_t(p.pid));
    if (s->fd < 0 || !sameProcess(p, roots) || pidfdSignal(s->fd, SIGTERM) != 0) {
        Clock::current().after(0, context, [s] { s->done(); });
        return;
    }
    probe(s);
}

} // namespace ProcessScanner

namespace ProcessScanner {

void stopInTurn(QList<ProcInfo> procs, QObject *context, std::function<void()> done)
{
    if (procs.isEmpty()) {
        done();
        return;
    }
    const ProcInfo first = procs.takeFirst();
    stop(first, context, [context, procs, done] { stopInTurn(procs, context, done); });
}

void signalApplication(const AppGroup &g, bool forcar)
{
    QSet<qint32> members;
    for (const ProcInfo &p : g.processes)
        members.insert(p.pid);
    for (const ProcInfo &p : g.processes) {
        if (!members.contains(p.ppid))
            signalListed(p, forcar ? SIGKILL : SIGTERM);
    }
}

} // namespace ProcessScanner
