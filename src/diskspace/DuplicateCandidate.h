#pragma once

#include "SearchRoot.h"

#include <QtGlobal>
#include <optional>
#include <string>
#include <sys/types.h>
#include <ctime>
#include <vector>

namespace DuplicateFinder {

// A file listed by the search, as it was then.
struct Candidate
{
    std::string path;
    qint64 size;
    dev_t dev;
    ino_t ino;
    // Milliseconds since the epoch: a date in local time asks the time zone,
    // too dear for every file listed.
    std::optional<qint64> created;
    qint64 allocated;
    timespec modified;
    const SearchRoot *root; // the searched folder it was found in
    int fd = -1;     // when not -1, the file already open, read instead of the path
    // When not -1, the searched folder, open, and where the path below it
    // starts in `path`: the file is opened from there.
    int rootFd = -1;
    size_t below = 0;
};

using Set = std::vector<const Candidate *>;

} // namespace DuplicateFinder
