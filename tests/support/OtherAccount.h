#pragma once

#include "WaitUntil.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

#include <cstddef>
#include <cstring>

// A process of the account "nobody", forked, running `body` (only system
// calls: the test process has threads) and ending with the number it
// answers. It tells the test it is ready through `ready()`. Root only.
class OtherAccount
{
public:
    static constexpr uid_t nobody = 65534;

    template <typename Body>
    explicit OtherAccount(Body body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(100);
            _exit(body(fds[1]));
        }
        ::close(fds[1]);
        m_ready = fds[0];
    }
    ~OtherAccount()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_ready >= 0)
            ::close(m_ready);
    }
    OtherAccount(const OtherAccount &) = delete;
    OtherAccount &operator=(const OtherAccount &) = delete;

    // Whether the child said it is ready within the time-out.
    bool ready() const
    {
        pollfd p{m_ready, POLLIN, 0};
        char byte = 0;
        return m_pid > 0 && ::poll(&p, 1, 10000) == 1 && ::read(m_ready, &byte, 1) == 1;
    }
    // The child's answer once it ended, the test's event loop running
    // meanwhile; -1 when it did not end in time or died.
    int answer()
    {
        int status = 0;
        const bool ended = static_cast<bool>(waitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }));
        if (!ended)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The abstract Unix socket address of `name` (without its leading zero
    // byte), for a body to bind or connect to.
    static sockaddr_un abstractAddress(const QByteArray &name, socklen_t &length)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        return address;
    }

    // A body that holds the abstract name `name`, bound and, with `listens`,
    // listening; it answers how many bytes a connection brought (none may).
    static auto squatter(const QByteArray &name, bool listens)
    {
        return [name, listens](int ready) {
            socklen_t length = 0;
            const sockaddr_un address = abstractAddress(name, length);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
                || (listens && ::listen(fd, 4) != 0))
                return 101;
            (void)!::write(ready, "r", 1);
            if (!listens)
                ::pause();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) != 1)
                return 102;
            const int peer = ::accept(fd, nullptr, nullptr);
            char bytes[16];
            ssize_t total = 0;
            for (ssize_t got; (got = ::read(peer, bytes, sizeof bytes)) > 0;)
                total += got;
            return int(total);
        };
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1;
};
