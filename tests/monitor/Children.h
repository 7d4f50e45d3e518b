#pragma once

#include "ProcessScanner.h"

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

// The process as the scanner lists it, if it does.
inline std::optional<ProcInfo> listed(pid_t pid)
{
    for (const ProcInfo &p : ProcessScanner::processes())
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

inline bool running(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace Children
