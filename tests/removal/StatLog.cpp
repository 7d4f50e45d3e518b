#include "StatLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>

namespace {

struct Log {
    std::mutex mutex;
    bool open = false;
    QByteArrayList paths;
};

Log &log()
{
    static Log l;
    return l;
}

} // namespace

StatLog::StatLog()
{
    std::lock_guard lock(log().mutex);
    log().open = true;
    log().paths.clear();
}

StatLog::~StatLog()
{
    std::lock_guard lock(log().mutex);
    log().open = false;
}

QByteArrayList StatLog::paths() const
{
    std::lock_guard lock(log().mutex);
    return log().paths;
}

// Takes the place of the C library's fstatat in this executable: the path
// written down, then the library's own.
extern "C" int fstatat(int dir, const char *path, struct stat *st, int flags) noexcept
{
    using Real = int (*)(int, const char *, struct stat *, int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fstatat"));
    if (dir == AT_FDCWD) {
        std::lock_guard lock(log().mutex);
        if (log().open)
            log().paths.append(path);
    }
    return real(dir, path, st, flags);
}
