// varrelo-mover: the administrator step's mover, run by the application
// through pkexec. Its list comes on standard input, its report goes to
// standard output (AdminMover.h).
#include "AdminMover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

int main()
{
    umask(077);
    std::string input;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return 2;
        if (got == 0)
            break;
        input.append(buffer, std::size_t(got));
        if (input.size() > AdminMover::maxInput)
            return 2;
    }
    std::string report;
    const int status = AdminMover::serve(input, report, std::getenv("PKEXEC_UID"));
    for (std::string_view rest = report; !rest.empty();) {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return 2;
        rest.remove_prefix(std::size_t(written));
    }
    return status;
}
