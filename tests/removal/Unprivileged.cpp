#include "Unprivileged.h"

#include <QFile>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Unprivileged {

uint uid()
{
    return getuid() == 0 ? nobody : getuid();
}

std::optional<qint64> run(const std::function<qint64()> &fn)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        const qint64 answer = fn();
        const bool written = write(fds[1], &answer, sizeof answer) == sizeof answer;
        _exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    qint64 answer = 0;
    const bool read = ::read(fds[0], &answer, sizeof answer) == sizeof answer;
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

void handOver(const QString &root)
{
    const QByteArray native = QFile::encodeName(root);
    chmod(native.constData(), 0755);
    if (getuid() != 0)
        return;
    nftw(
        native.constData(),
        [](const char *path, const struct stat *, int, FTW *) {
            lchown(path, nobody, nobody);
            return 0;
        },
        64, FTW_PHYS);
}

} // namespace Unprivileged
