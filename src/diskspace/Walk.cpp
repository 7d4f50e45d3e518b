/*
 * Walks folder trees with one or more threads and hands each entry's status to a visitor. Roots
 * and the subfolders the visitor asks for go onto one shared stack; a worker takes a folder, opens
 * it, lists it, queues the children collected on the way and then settles its counters. Two atomic
 * counts in each Dir decide lifetimes: one closes a folder's descriptor once its last child has
 * been opened, the other reports and frees the folder once its whole subtree is done. Roots must
 * be queued before the run starts, and visitor calls can come from several threads at once.
 */
#include "Walk.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Walk {

namespace {

// The record getdents64 fills: inode, offset, record length, type, name.
constexpr size_t recordLengthAt = 16;
constexpr size_t typeAt = 18;
constexpr size_t nameAt = 19;

constexpr size_t listingBuffer = 64 * 1024;

// Reads a folder's entries in the kernel's order, skipping "." and "..".
template <typename F>
void forEachName(int fd, char *buffer, F &&f)
{
    // Each pass refills the buffer, so a name is valid only during its callback. Zero means the
    // end of the folder; an error ends the listing the same way, with the names read so far
    // already handed over.
    for (;;) {
        const long n = syscall(SYS_getdents64, fd, buffer, listingBuffer);
        if (n <= 0)
            return;
        for (long pos = 0; pos < n;) {
            const char *record = buffer + pos;
            unsigned short length = 0;
            std::memcpy(&length, record + recordLengthAt, sizeof length);
            pos += length;
            const char *name = record + nameAt;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            f(name, static_cast<unsigned char>(record[typeAt]));
        }
    }
}

// Deep or wide trees keep one folder open per level with subfolders still to
// open; lift the soft limit so that is never what stops a walk.
void raiseOpenFileLimit()
{
    // Done once per process, however many walkers are made. If the limit cannot be read or set,
    // the walk goes on with the old one.
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit r{};
        if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
            r.rlim_cur = std::min<rlim_t>(r.rlim_max, 65536);
            setrlimit(RLIMIT_NOFILE, &r);
        }
    });
}

// The child list of the folder this thread is listing, set only while its entries are handed out.
// It lets descend() collect children without a lock, and it is why descend() must be called from
// within entry(), on the same thread.
thread_local std::vector<Dir *> *t_children = nullptr;

} // namespace

bool isPackage(std::string_view name)
{
    static constexpr std::array<std::string_view, 11> extensions = {
        ".app", ".bundle", ".framework", ".plugin", ".kext", ".photoslibrary",
        ".fcpbundle", ".logicx", ".band", ".rtfd", ".xcarchive"};
    for (std::string_view ext : extensions) {
        // The name must be longer than the extension, so a folder called just ".app" is no
        // package. Setting bit 0x20 lowers ASCII capitals, so "Photos.APP" matches too.
        if (name.size() > ext.size()
            && std::equal(ext.begin(), ext.end(), name.end() - ext.size(),
                          [](char a, char b) { return a == (b | 0x20) || a == b; }))
            return true;
    }
    return false;
}

bool isPseudoFileSystem(int fd)
{
    struct statfs s {};
    if (fstatfs(fd, &s) != 0)
        return false;
    switch (static_cast<unsigned long>(s.f_type)) {
    // tmpfs is not in this list, so folders on it are walked like those on a disk.
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC: case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC: case BPF_FS_MAGIC: case 0x62656570 /* configfs */: case 0x65735543 /* fusectl */:
    case 0x19800202 /* mqueue */: case HUGETLBFS_MAGIC: case BINFMTFS_MAGIC: case EFIVARFS_MAGIC:
    case NSFS_MAGIC: case AUTOFS_SUPER_MAGIC: case SELINUX_MAGIC: case 0x67596969 /* rpc_pipefs */:
        return true;
    default:
        return false;
    }
}

bool isPseudoFileSystem(const QString &path)
{
    // O_PATH needs no read permission on the folder itself and is enough for fstatfs().
    const int fd = open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool pseudo = isPseudoFileSystem(fd);
    close(fd);
    return pseudo;
}

bool status(const QString &path, struct statx &st, unsigned mask)
{
    return statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                 mask | STATX_TYPE | STATX_MODE, &st) == 0;
}

QStringList names(const QString &folder)
{
    QStringList out;
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return out;
    if (!isPseudoFileSystem(fd)) {
        std::vector<char> buffer(listingBuffer);
        forEachName(fd, buffer.data(), [&](const char *name, unsigned char) {
            out.append(QFile::decodeName(name));
        });
    }
    close(fd);
    return out;
}

struct Walker::Impl
{
    Visitor &visitor;
    unsigned mask;
    int threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Dir *> stack;
    size_t outstanding = 0;

    void push(std::vector<Dir *> &dirs)
    {
        if (dirs.empty())
            return;
        {
            // The count and the stack change under one lock, so no worker can see the new folders
            // in one but not in the other.
            std::lock_guard lock(mutex);
            outstanding += dirs.size();
            // Reversed, so the first listed comes off the stack first.
            stack.insert(stack.end(), dirs.rbegin(), dirs.rend());
        }
        if (dirs.size() == 1)
            wake.notify_one();
        else
            wake.notify_all();
        dirs.clear();
    }

    int openDir(Dir &d)
    {
        // A root is opened by its full path, and its device becomes the one every folder below
        // inherits. A required device of 0 accepts whichever the root is on.
        if (!d.parent) {
            const int fd = open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                return -1;
            struct statx st {};
            const bool ok = statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) == 0
                && (d.dev == 0 || device(st) == d.dev) && !isPseudoFileSystem(fd);
            if (!ok) {
                close(fd);
                return -1;
            }
            d.dev = device(st);
            return fd;
        }
        Dir &p = *d.parent;
        const int fd = openat(p.fd, d.path.c_str() + d.nameOffset,
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        // Failed opens count too, or the parent's descriptor would stay open. With three children
        // the count goes from 3 to 0, and whoever takes the last one closes it. This has to come
        // after openat(), which still needs the descriptor.
        if (p.unopened.fetch_sub(1) == 1) {
            close(p.fd);
            p.fd = -1;
        }
        return fd;
    }

    void process(Dir *d, char *buffer, std::vector<Dir *> &children)
    {
        const int fd = openDir(*d);
        if (fd >= 0) {
            d->readable = true;
            d->fd = fd;
            t_children = &children;
            forEachName(fd, buffer, [&](const char *name, unsigned char type) {
                // Known links are dropped without a status read; where the file system leaves the
                // type unknown, isLink() below catches them.
                if (type == DT_LNK)
                    return;
                struct statx st {};
                if (statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask | STATX_TYPE | STATX_MODE, &st) != 0)
                    return;
                if (isLink(st) || (isDirectory(st) && device(st) != d->dev))
                    return;
                visitor.entry(*owner, *d, name, st);
            });
            t_children = nullptr;
            if (children.empty()) {
                close(fd);
                d->fd = -1;
            } else {
                // Both counts must be set before push(), since another worker may open and finish
                // a child as soon as it is on the stack. A folder with two subfolders then holds 1
                // + 2 = 3 in `remaining`, the 1 being its own share.
                d->unopened.store(int(children.size()));
                d->remaining.fetch_add(int(children.size()));
            }
            push(children);
        }
        // Drops the folder's own share, also when it could not be opened. Until here that share
        // keeps `d` alive, even if its children are already done.
        finish(d);
    }

    void finish(Dir *d)
    {
        // Whoever takes a folder's last share reports and frees it, then drops the share it held
        // in its parent, so a chain of completed folders is settled in one climb.
        while (d && d->remaining.fetch_sub(1) == 1) {
            visitor.finished(*d);
            Dir *parent = d->parent;
            delete d;
            d = parent;
        }
    }

    void work()
    {
        std::vector<char> buffer(listingBuffer);
        std::vector<Dir *> children;
        for (;;) {
            Dir *d = nullptr;
            {
                std::unique_lock lock(mutex);
                // An empty stack alone is no reason to leave: a folder in another worker's hands
                // may still add children. `outstanding` counts both the queued folders and those
                // being processed.
                wake.wait(lock, [&] { return !stack.empty() || outstanding == 0; });
                if (stack.empty())
                    return;
                d = stack.back();
                stack.pop_back();
            }
            process(d, buffer.data(), children);
            std::lock_guard lock(mutex);
            // Counted down only after process() has queued the children, so it cannot reach 0
            // while work remains. At 0 the sleeping workers are woken to return.
            if (--outstanding == 0)
                wake.notify_all();
        }
    }

    Walker *owner = nullptr;
};

Walker::Walker(Visitor &visitor, unsigned mask, int threads)
    : d(new Impl{visitor, mask, threads > 0 ? threads : std::max(1, QThread::idealThreadCount()), {}, {}, {}, 0})
{
    d->owner = this;
    raiseOpenFileLimit();
}

Walker::~Walker()
{
    delete d;
}

void Walker::addRoot(const QString &path, void *state, dev_t requiredDev)
{
    auto *dir = new Dir;
    dir->path = QFile::encodeName(path).toStdString();
    dir->nameOffset = dir->path.rfind('/') == std::string::npos ? 0 : dir->path.rfind('/') + 1;
    dir->dev = requiredDev;
    dir->state = state;
    std::vector<Dir *> one{dir};
    d->push(one);
}

void Walker::descend(Dir &dir, const char *name, void *state)
{
    auto *child = new Dir;
    child->parent = &dir;
    child->path.reserve(dir.path.size() + 1 + std::strlen(name));
    child->path = dir.path;
    // The root "/" already ends in a slash: "usr" below it gives "/usr", while "lib" below "/usr"
    // gives "/usr/lib" with its name starting at 5.
    if (child->path.empty() || child->path.back() != '/')
        child->path += '/';
    child->nameOffset = child->path.size();
    child->path += name;
    child->dev = dir.dev;
    child->depth = dir.depth + 1;
    child->state = state;
    t_children->push_back(child);
}

void Walker::run()
{
    std::vector<std::thread> helpers;
    // The calling thread is a worker itself, so a count of 4 starts three helpers.
    for (int i = 1; i < d->threads; ++i)
        helpers.emplace_back([this] { d->work(); });
    d->work();
    for (auto &t : helpers)
        t.join();
}

} // namespace Walk
