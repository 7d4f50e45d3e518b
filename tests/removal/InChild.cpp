/*
 * Forks, runs both callbacks in the child and pipes the answers back as raw qint64 values; the
 * parent drains the pipe before waiting, so a long answer cannot block the child forever.
 */
#include "InChild.h"

#include <sys/wait.h>
#include <unistd.h>

std::optional<std::vector<qint64>> inChild(const std::function<bool()> &prepare,
                                           const std::function<std::vector<qint64>()> &fn)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // _exit skips the atexit handlers inherited from the parent, which would remove folders it
        // still uses.
        if (!prepare())
            _exit(2);
        const std::vector<qint64> answers = fn();
        const auto bytes = ssize_t(answers.size() * sizeof(qint64));
        _exit(write(fds[1], answers.data(), size_t(bytes)) == bytes ? 0 : 3);
    }
    ::close(fds[1]);
    std::vector<qint64> answers;
    qint64 answer = 0;
    bool torn = false;
    // Reaches 0 only once every write end is closed, the parent's included; -1 or fewer than 8
    // bytes counts as torn.
    for (ssize_t got; (got = ::read(fds[0], &answer, sizeof answer)) != 0;) {
        if (got != ssize_t(sizeof answer)) {
            torn = true;
            break;
        }
        answers.push_back(answer);
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (torn || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answers;
}
