/*
 * Adjusts the soft limit of open files at most once per process, then returns the limit read back,
 * or 0 when that fails.
 */
#include "OpenFileLimit.h"

#include <algorithm>
#include <mutex>

rlim_t raiseOpenFileLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit r{};
        if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
            r.rlim_cur = std::min<rlim_t>(r.rlim_max, 65536);
            setrlimit(RLIMIT_NOFILE, &r);
        }
    });
    rlimit now{};
    return getrlimit(RLIMIT_NOFILE, &now) == 0 ? now.rlim_cur : 0;
}
