// in-own-mounts SOURCE TARGET [SOURCE TARGET]... -- PROGRAM [ARGUMENT]...
//
// Runs PROGRAM in mounts of its own, each SOURCE bound over its TARGET there
// and nowhere else, so a test can stand its own file in for one of the
// system's (the account database, a tool, a shared folder) in what it runs
// while the machine's own stay as they are. Run as root it keeps its
// account; run as another, it does the same in a user namespace that maps
// only that account, so the program gains no right it did not have. Exits
// 125 when the mounts could not be made.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool writeFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

bool ownMounts()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0;
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeFile("/proc/self/setgroups", "deny")
        && writeFile("/proc/self/uid_map", uid + ' ' + uid + " 1")
        && writeFile("/proc/self/gid_map", gid + ' ' + gid + " 1");
}

} // namespace

int main(int argc, char **argv)
{
    int separator = 1;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0)
        ++separator;
    if (separator + 1 >= argc || (separator - 1) % 2 != 0) {
        std::fputs("usage: in-own-mounts SOURCE TARGET [SOURCE TARGET]... -- PROGRAM [ARGUMENT]...\n", stderr);
        return 125;
    }
    if (!ownMounts() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "in-own-mounts: no mounts of its own: %s\n", std::strerror(errno));
        return 125;
    }
    for (int i = 1; i < separator; i += 2) {
        if (mount(argv[i], argv[i + 1], nullptr, MS_BIND, nullptr) != 0) {
            std::fprintf(stderr, "in-own-mounts: %s over %s: %s\n", argv[i], argv[i + 1], std::strerror(errno));
            return 125;
        }
    }
    execvp(argv[separator + 1], argv + separator + 1);
    std::fprintf(stderr, "in-own-mounts: %s: %s\n", argv[separator + 1], std::strerror(errno));
    return 125;
}
