#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <ctime>
#include <optional>

// What a removal candidate was when the user saw it: the same entry (device
// and inode, and its kind), and for a file also the same size and
// modification time, so a file put in its place since, or rewritten, is not
// the one that moves.
struct ItemIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t kind = 0; // the S_IFMT bits
    off_t size = 0;
    timespec modified{};

    // The entry as an lstat-like call found it.
    [[nodiscard]] static ItemIdentity of(const struct stat &st)
    {
        return {st.st_dev, st.st_ino, mode_t(st.st_mode & S_IFMT), st.st_size, st.st_mtim};
    }

    // The same from a walk's statx, which asked for at least the type,
    // inode, size and modification time.
    [[nodiscard]] static ItemIdentity of(const struct statx &st)
    {
        return {makedev(st.stx_dev_major, st.stx_dev_minor), ino_t(st.stx_ino), mode_t(st.stx_mode & S_IFMT),
                off_t(st.stx_size), timespec{st.stx_mtime.tv_sec, long(st.stx_mtime.tv_nsec)}};
    }

    // Whether `st` is still this item: the same entry, and for a regular
    // file unchanged in size and modification time.
    [[nodiscard]] bool sameAs(const struct stat &st) const
    {
        if (st.st_dev != dev || st.st_ino != ino || mode_t(st.st_mode & S_IFMT) != kind)
            return false;
        if (!S_ISREG(kind))
            return true;
        return st.st_size == size && st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }

    friend bool operator==(const ItemIdentity &a, const ItemIdentity &b)
    {
        return a.dev == b.dev && a.ino == b.ino && a.kind == b.kind && a.size == b.size
            && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};
