#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

// The one way the application walks a folder tree: folder descriptors,
// `openat` from the parent, status read with `statx` relative to the parent
// without following a link or triggering an automount, no recursion and no
// path rebuilding. Paths and names are the file system's bytes. Everything
// here is synchronous and may run on any thread; a walk object is used by one
// thread at a time.
class TreeWalk
{
public:
    // How a folder is opened: never through a link, never as a terminal.
    static constexpr int openFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    // How an entry's status is read.
    static constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

    static qint64 allocated(const struct statx &st) { return qint64(st.stx_blocks) * 512; }
    static dev_t device(const struct statx &st) { return makedev(st.stx_dev_major, st.stx_dev_minor); }
    static bool isDirectory(const struct statx &st) { return S_ISDIR(st.stx_mode); }
    static bool isRegular(const struct statx &st) { return S_ISREG(st.stx_mode); }
    static bool isLink(const struct statx &st) { return S_ISLNK(st.stx_mode); }
    // Whether an entry listed in a folder of device `folderDev` is the root
    // of another mount: another file system, or a bind mount of this one.
    static bool isMountPoint(const struct statx &st, dev_t folderDev)
    {
        return device(st) != folderDev
               || ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT));
    }

    // True for kernel views such as /proc or /sys, which hold no disk space.
    static bool isPseudoFileSystem(int fd);
    static bool isPseudoFileSystem(const QByteArray &path);

    // Status of one path without following a final link; false when it
    // cannot be read. `mask` is the statx fields wanted beyond type and mode.
    static bool status(const QByteArray &path, struct statx &st, unsigned mask);

    // Opens an absolute path with open(2)'s `flags`, also one longer than the
    // system's path limit, which is then opened folder by folder, each step
    // relative to the folder before it. -1 with errno set on failure.
    static int openPath(const char *path, int flags);

    // The next entry of a folder being read, "." and ".." passed over; null
    // at the end or on an error.
    static const dirent *nextEntry(DIR *dir);

    struct Options;
    // Reads the status of `entry`, listed in the folder `dirFd` of device
    // `folderDev`; false for an entry a walk with `options` leaves out (a
    // link unless reported, a mount point with `sameDevice`) or whose status
    // cannot be read (`unread`, when given, then set, unless it went away).
    static bool readEntry(int dirFd, const dirent *entry, dev_t folderDev, const Options &options,
                          struct statx &st, bool *unread = nullptr);

    // Opens the folder `relative` below the folder `root`, one folder at a
    // time with openFlags, each relative to the one before. The root is
    // opened as given, a link followed (the home, or a folder the system
    // names, may be one); below it no link is followed and no other mount is
    // entered, so what opens is a real folder of the root's file system. An
    // empty `relative` opens the root; a ".." in it is refused. -1 with errno
    // set when it cannot: ENOTDIR for a link (or a file) on the way, EXDEV
    // for a mount, EINVAL for "..".
    [[nodiscard]] static int openBelow(const QByteArray &root, const QByteArray &relative);

    // The same below the open folder `rootFd` (not taken); an empty
    // `relative` opens it anew.
    [[nodiscard]] static int openBelow(int rootFd, const QByteArray &relative);

    // Opens the folder `folder` a finder is about to search. A folder inside
    // `home` is reached from the home one folder at a time, never through a
    // link: a link on the way, the folder itself included, leaves it
    // unopened (ELOOP), its path in `link` when given, so nothing outside
    // the folder a finder names is ever listed through it. The home itself
    // may be a link, as may the way to a folder outside the home, which is
    // opened as given. -1 with errno set when it cannot.
    [[nodiscard]] static int openSearched(const QByteArray &home, const QByteArray &folder, QByteArray *link = nullptr);

    // Calls `visit` with the name of each entry directly inside the folder
    // `relative` below `root` (opened as openBelow does), hidden ones
    // included, in the order the file system lists them. A mount point is
    // left out, as a walk leaves it out. False when the folder cannot be
    // listed.
    static bool eachName(const QByteArray &root, const QByteArray &relative,
                         const std::function<void(QByteArrayView name)> &visit);
    // The same for the open folder `fd`, which it takes.
    static bool eachName(int fd, const std::function<void(QByteArrayView name)> &visit);
    // The same names as a list; empty when the folder cannot be listed.
    static QByteArrayList list(const QByteArray &root, const QByteArray &relative = {});
    // The names in the folder `relative` below the folder a finder searches,
    // this opened as openSearched opens it and the rest as openBelow does;
    // empty when it cannot be, `link` then naming a link on the way to the
    // searched folder.
    static QByteArrayList listSearched(const QByteArray &home, const QByteArray &folder,
                                       const QByteArray &relative = {}, QByteArray *link = nullptr);

    struct Options {
        unsigned mask = 0;        // statx fields the visitor reads, beyond type and mode
        bool reportLinks = false; // hand links to the visitor (never entered either way)
        bool sameDevice = true;   // never enter a mount point, a bind mount included (a
                                  // pseudo file system such as /proc is never listed)
        size_t openBudget = 64;   // folders of one walk open at once
    };

    // One entry of a folder being walked. `dirFd` is the folder holding it,
    // open for the duration of the call; `depth` is 0 for the root's entries.
    struct Entry {
        int dirFd;
        const char *name;
        const struct statx &st;
        int depth;
    };

    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // Every entry but the ones the options leave out (links unless
        // reported, mount points with `sameDevice`). For a folder, true
        // enters it.
        virtual bool visit(const Entry &entry) = 0;
        // A folder entered by visit() is done: everything inside was visited
        // and left. `parentFd` is the folder holding it; `opened` is false
        // when it could not be listed.
        virtual void leave(int parentFd, const char *name, bool opened)
        {
            Q_UNUSED(parentFd);
            Q_UNUSED(name);
            Q_UNUSED(opened);
        }
        // An entry listed in the folder `dirFd` whose status could not be
        // read (a folder its walker may list but not enter): not visited.
        virtual void unreadable(int dirFd, const char *name)
        {
            Q_UNUSED(dirFd);
            Q_UNUSED(name);
        }
    };

    TreeWalk(Visitor &visitor, Options options);
    ~TreeWalk();
    TreeWalk(const TreeWalk &) = delete;
    TreeWalk &operator=(const TreeWalk &) = delete;

    // Walks everything below the folder `root` (a link is not followed; the
    // root itself is not visited), depth first in listing order. False when
    // the root cannot be opened, or when the tree moved under the walk so
    // that a folder could no longer be found again (the walk stops there).
    bool run(const QByteArray &root);
    // The same below an open folder; the walk takes the descriptor.
    bool run(int rootFd);

private:
    struct Frame {
        DIR *dir;          // null while parked
        long position;     // where a parked folder's reading resumes
        dev_t dev;         // identity, to find a parked folder again
        ino_t ino;
        size_t nameOffset; // its name in m_names (unused for the root)
    };

    void enter(int parentFd, const char *name, const struct statx &st);
    bool climb();
    void parkLowest();
    void closeAll();

    Visitor &m_visitor;
    const Options m_options;
    std::vector<Frame> m_stack;
    std::string m_names; // names of the folders on the stack, each ended by '\0'
    size_t m_open = 0;
    bool m_lost = false;
};
