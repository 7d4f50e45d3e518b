#pragma once

#include "ProcessTable.h"

#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

// Child processes a test starts to be listed, quit or stopped.
namespace Children {

// Runs `script` under /bin/sh; its pid.
inline pid_t spawn(const char *script)
{
    pid_t pid = 0;
    const char *argv[] = {"/bin/sh", "-c", script, nullptr};
    posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ);
    return pid;
}

// The process as the process table lists it, if it does.
inline std::optional<ProcessEntry> listed(pid_t pid)
{
    ProcessTable table;
    for (const ProcessEntry &p : table.list())
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

// Whether it still runs (it has not ended, or has ended but was not reaped).
inline bool running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace Children
