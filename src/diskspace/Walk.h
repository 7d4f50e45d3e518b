#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

// The folder walk shared by the disk-space engines: fd-relative listing and
// status reads, never following a link, never leaving the file system it
// started on and never entering a pseudo file system. Folders are listed by
// a few threads at once; each folder is handed back when all it holds is done,
// so callers can build totals bottom-up without recursion.
namespace Walk {

// Allocated bytes of an entry, as the disk counts them.
inline qint64 allocated(const struct statx &st) { return qint64(st.stx_blocks) * 512; }
inline dev_t device(const struct statx &st) { return makedev(st.stx_dev_major, st.stx_dev_minor); }
inline bool isDirectory(const struct statx &st) { return S_ISDIR(st.stx_mode); }
inline bool isRegular(const struct statx &st) { return S_ISREG(st.stx_mode); }
inline bool isLink(const struct statx &st) { return S_ISLNK(st.stx_mode); }

// A folder that the desktop treats as one document (an application bundle,
// a photo library...): measured whole, never entered for its files.
bool isPackage(std::string_view name);
// True for kernel views such as /proc or /sys, which hold no disk space.
bool isPseudoFileSystem(int fd);
bool isPseudoFileSystem(const QString &path);

// Status of one path without following a final link.
bool status(const QString &path, struct statx &st, unsigned mask);

// The names in a folder, in the order the file system lists them; empty when
// it cannot be read.
QStringList names(const QString &folder);

// One folder being walked. `state` belongs to the visitor.
struct Dir
{
    Dir *parent = nullptr;
    std::string path;       // absolute
    size_t nameOffset = 0;  // where the last component starts in `path`
    dev_t dev = 0;          // the file system this walk stays on
    int depth = 0;          // 0 for a root
    void *state = nullptr;
    bool readable = false;  // set once listed

    std::string_view name() const { return std::string_view(path).substr(nameOffset); }

    // Walker bookkeeping.
    int fd = -1;
    std::atomic<int> unopened{0};
    std::atomic<int> remaining{1};
};

class Walker;

class Visitor
{
public:
    virtual ~Visitor() = default;
    // One entry of a listed folder. Links and folders of other file systems
    // never reach here. To go into a subfolder, call walker.descend();
    // nothing else is entered.
    virtual void entry(Walker &walker, Dir &dir, const char *name, const struct statx &st) = 0;
    // A folder and everything under it is done. Its parent is still alive;
    // `dir` is freed right after.
    virtual void finished(Dir &dir) = 0;
};

class Walker
{
public:
    // `mask` is the statx fields the visitor reads.
    Walker(Visitor &visitor, unsigned mask, int threads = 0);
    Walker(const Walker &) = delete;
    Walker &operator=(const Walker &) = delete;
    ~Walker();

    // Queues a root folder; the walk below it stays on its file system. A root
    // on a pseudo file system, or not on `requiredDev` when that is given, is
    // not listed: finished() still comes, with `readable` false.
    void addRoot(const QString &path, void *state, dev_t requiredDev = 0);
    // Queues a subfolder of `dir` (an entry just handed to the visitor).
    void descend(Dir &dir, const char *name, void *state);
    // Runs until every queued folder and all below it are finished.
    void run();

private:
    struct Impl;
    Impl *d;
};

} // namespace Walk
