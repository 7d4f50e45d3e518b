#include "ParallelWalk.h"

#include "OpenFileLimit.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A walk is background measuring: when the processors are short, its
// threads give way to the window's drawing and to the user's other programs
// (on Linux the nice value of PRIO_PROCESS 0 is the calling thread's own).
void giveWay()
{
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        setpriority(PRIO_PROCESS, 0, std::min(current + ParallelWalk::niceIncrement, 19));
}

thread_local std::vector<ParallelWalk::Dir *> *t_children = nullptr;

// One thread's listing buffer, reused for every folder it lists.
constexpr size_t listingBytes = 32768;
// getdents64 fills the buffer with records laid out as glibc's dirent.
static_assert(sizeof(dirent) == sizeof(dirent64) && offsetof(dirent, d_name) == offsetof(dirent64, d_name));

bool isSelfOrParent(const char *n)
{
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

} // namespace

struct ParallelWalk::Impl
{
    Impl(Visitor &visitor, TreeWalk::Options options, int threads, ParallelWalk *owner)
        : visitor(visitor), options(options), threads(threads), owner(owner)
    {
    }

    Visitor &visitor;
    TreeWalk::Options options;
    int threads;
    ParallelWalk *owner;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Dir *> stack;
    size_t outstanding = 0;
    int idle = 0;
    // Whether each device a root was on is a kernel view: asked once per
    // device, not once per root.
    std::mutex pseudoMutex;
    std::vector<std::pair<dev_t, bool>> pseudoDevices;

    bool isPseudo(int fd, dev_t dev)
    {
        std::lock_guard lock(pseudoMutex);
        for (const auto &[known, pseudo] : pseudoDevices)
            if (known == dev)
                return pseudo;
        const bool pseudo = TreeWalk::isPseudoFileSystem(fd);
        pseudoDevices.emplace_back(dev, pseudo);
        return pseudo;
    }

    // Queues folders, the mutex held, and wakes threads waiting for work.
    void queue(std::vector<Dir *> &dirs)
    {
        if (dirs.empty())
            return;
        outstanding += dirs.size();
        // Reversed, so the first listed comes off the stack first.
        stack.insert(stack.end(), dirs.rbegin(), dirs.rend());
        if (idle > 0) {
            if (dirs.size() == 1)
                wake.notify_one();
            else
                wake.notify_all();
        }
        dirs.clear();
    }

    int openDir(Dir &d)
    {
        if (!d.parent) {
            const int fd = ::open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                return -1;
            struct statx st {};
            const bool ok = statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) == 0
                && (d.dev == 0 || TreeWalk::device(st) == d.dev) && !isPseudo(fd, TreeWalk::device(st));
            if (!ok) {
                ::close(fd);
                return -1;
            }
            d.dev = TreeWalk::device(st);
            return fd;
        }
        Dir &p = *d.parent;
        const int fd = openat(p.fd, d.path.c_str() + d.nameOffset, TreeWalk::openFlags);
        if (p.unopened.fetch_sub(1) == 1) {
            ::close(p.fd);
            p.fd = -1;
        }
        return fd;
    }

    // The folder is read straight from its descriptor into the thread's
    // buffer: a directory stream would cost a duplicate descriptor, its
    // checks and an allocation per folder, many times a small folder's work.
    void process(Dir *d, std::vector<Dir *> &children, char *listing)
    {
        const int fd = openDir(*d);
        if (fd < 0) {
            finish(d);
            return;
        }
        d->readable = true;
        d->fd = fd;
        t_children = &children;
        struct statx st {};
        for (;;) {
            const ssize_t length = getdents64(fd, listing, listingBytes);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                // The kernel's record is glibc's dirent on this platform.
                const auto *entry = reinterpret_cast<const dirent *>(listing + at);
                at += entry->d_reclen;
                if (!isSelfOrParent(entry->d_name) && TreeWalk::readEntry(fd, entry, d->dev, options, st))
                    visitor.entry(*owner, *d, entry->d_name, st);
            }
        }
        t_children = nullptr;
        if (children.empty()) {
            ::close(fd);
            d->fd = -1;
        } else {
            d->unopened.store(int(children.size()));
            d->remaining.fetch_add(int(children.size()));
        }
        // The subfolders are queued by work(), with the next folder taken.
        finish(d);
    }

    void finish(Dir *d)
    {
        while (d && d->remaining.fetch_sub(1) == 1) {
            visitor.finished(*d);
            Dir *parent = d->parent;
            delete d;
            d = parent;
        }
    }

    // One lock per folder: the one just listed hands in its subfolders and
    // leaves the count as the next is taken.
    void work()
    {
        std::vector<Dir *> children;
        std::unique_ptr<char[]> listing(new char[listingBytes]);
        bool listed = false;
        for (;;) {
            Dir *d = nullptr;
            {
                std::unique_lock lock(mutex);
                if (listed) {
                    queue(children);
                    if (--outstanding == 0)
                        wake.notify_all();
                }
                ++idle;
                wake.wait(lock, [&] { return !stack.empty() || outstanding == 0; });
                --idle;
                if (stack.empty())
                    return;
                d = stack.back();
                stack.pop_back();
            }
            process(d, children, listing.get());
            listed = true;
        }
    }
};

ParallelWalk::ParallelWalk(Visitor &visitor, unsigned mask, int threads)
    : d(new Impl(visitor, TreeWalk::Options{mask, false, true, 0},
                 threads > 0 ? threads : std::max(1, QThread::idealThreadCount()), this))
{
    raiseOpenFileLimit();
}

ParallelWalk::~ParallelWalk()
{
    delete d;
}

void ParallelWalk::addRoot(const QByteArray &path, void *state, dev_t requiredDev)
{
    auto *dir = new Dir;
    dir->path = path.toStdString();
    const size_t slash = dir->path.rfind('/');
    dir->nameOffset = slash == std::string::npos ? 0 : slash + 1;
    dir->dev = requiredDev;
    dir->state = state;
    std::vector<Dir *> one{dir};
    std::lock_guard lock(d->mutex);
    d->queue(one);
}

void ParallelWalk::descend(Dir &dir, const char *name, void *state)
{
    auto *child = new Dir;
    child->parent = &dir;
    child->path.reserve(dir.path.size() + 1 + std::strlen(name));
    child->path = dir.path;
    if (child->path.empty() || child->path.back() != '/')
        child->path += '/';
    child->nameOffset = child->path.size();
    child->path += name;
    child->dev = dir.dev;
    child->depth = dir.depth + 1;
    child->state = state;
    t_children->push_back(child);
}

void ParallelWalk::run()
{
    // Threads of their own, so the lowered priority ends with them: the
    // caller may be a pooled thread that later runs what the user waits for.
    std::vector<std::thread> workers;
    for (int i = 0; i < d->threads; ++i)
        workers.emplace_back([this] {
            giveWay();
            d->work();
        });
    for (auto &t : workers)
        t.join();
}
