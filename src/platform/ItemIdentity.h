#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cstdint>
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

    // What sameAs compares, in 32 bits, for a finder that cannot keep every
    // item's whole identity: an item with another digest is surely not this
    // one, one with the same is this one but for a chance in four billion.
    // Never 0, which stands for none taken.
    [[nodiscard]] uint32_t digest() const
    {
        uint64_t h = 0;
        const auto add = [&h](uint64_t v) {
            // splitmix64's finaliser over each field in turn
            h ^= v;
            h ^= h >> 30;
            h *= 0xbf58476d1ce4e5b9;
            h ^= h >> 27;
            h *= 0x94d049bb133111eb;
            h ^= h >> 31;
        };
        add(uint64_t(dev));
        add(uint64_t(ino));
        add(uint64_t(kind));
        if (S_ISREG(kind)) {
            add(uint64_t(size));
            add(uint64_t(modified.tv_sec));
            add(uint64_t(modified.tv_nsec));
        }
        const auto folded = uint32_t(h ^ (h >> 32));
        return folded != 0 ? folded : 1;
    }

    friend bool operator==(const ItemIdentity &a, const ItemIdentity &b)
    {
        return a.dev == b.dev && a.ino == b.ino && a.kind == b.kind && a.size == b.size
            && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};
