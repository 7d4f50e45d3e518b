#pragma once

#include <QHash>

#include <cstdint>
#include <functional>
#include <sys/types.h>

// Who a file is, whatever its name: a file with several hard links, or met
// twice through two roots, has one identity and is counted once.
struct FileIdentity {
    dev_t dev;
    ino_t ino;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

inline size_t qHash(const FileIdentity &id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.dev), quint64(id.ino));
}

template <>
struct std::hash<FileIdentity> {
    size_t operator()(const FileIdentity &id) const noexcept { return qHash(id); }
};
