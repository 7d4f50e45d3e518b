#pragma once

#include "DuplicateCandidate.h"

#include <xxhash.h>

#include <cstring>
#include <optional>
#include <vector>

// Reading candidates' bytes: hashes of a range, and files compared side by
// side with one they should equal.
namespace DuplicateFinder {

constexpr qint64 chunkBytes = 1'048'576;

// Files compared side by side at most, beside the one they are checked against.
constexpr size_t batchFiles = 15;

// The two buffers of side-by-side comparisons, kept by one thread for all of
// them: a fresh pair per comparison cost more than the reading itself on one
// core (zeroing them, and the page faults of memory handed back between two).
// They only grow, so a buffer is zeroed once, when it first reaches a size.
struct CompareBuffers
{
    std::vector<char> mine;
    std::vector<char> theirs;

    void reserve(qint64 bytes)
    {
        if (qint64(mine.size()) < bytes) {
            mine.resize(size_t(bytes));
            theirs.resize(size_t(bytes));
        }
    }
};

// The strong hash of `length` bytes at `offset` of a file, or nothing when
// the file is no longer the one listed or cannot be read that far: a file
// read only in part must never match another.
std::optional<XXH128_hash_t> hashRange(const Candidate &c, qint64 offset, qint64 length, std::vector<char> &buffer);

// Whether `c` is opened from its searched folder: not already open, the
// folder open, and the kernel's opening below a folder not refused.
bool reachableFromRoot(const Candidate &c);

// Files up to this size are read whole in one go: reading their first bytes
// costs about the same.
constexpr qint64 wholeUpTo = 65'536;

// Reads a whole file of `c.size` bytes into `to`, with room for as many;
// false when it cannot be read or no longer holds exactly that many bytes.
// A small file costs an open, one read and a close.
bool readWhole(const Candidate &c, char *to);

// Positions [0, count) of files whose bytes are at hand (`bytes(i)`, `size`
// of them each), split into the runs of two or more with equal bytes: the
// first against the rest, then what differed among itself.
template<typename Bytes>
std::vector<std::vector<size_t>> equalRuns(size_t count, qint64 size, Bytes bytes)
{
    std::vector<std::vector<size_t>> runs;
    std::vector<size_t> open(count);
    for (size_t i = 0; i < count; ++i)
        open[i] = i;
    while (open.size() >= 2) {
        std::vector<size_t> equal{open.front()};
        std::vector<size_t> rest;
        for (size_t k = 1; k < open.size(); ++k)
            (std::memcmp(bytes(open.front()), bytes(open[k]), size_t(size)) == 0 ? equal : rest).push_back(open[k]);
        if (equal.size() >= 2)
            runs.push_back(std::move(equal));
        open = std::move(rest);
    }
    return runs;
}

// Which files of `batch` hold exactly the bytes of `reference`, read side by
// side a chunk at a time; a file is not read past its first difference.
// Nothing is matched when the reference itself cannot be read to its end.
std::vector<bool> sameAs(const Candidate &reference, const Set &batch, CompareBuffers &buffers);

// Splits files of one size into the sets whose whole contents are equal, byte
// for byte: the first file against the others, a bounded batch at a time,
// then what differed from it among itself. Sets that reach here are nearly
// always equal already (same strong hashes), so that is one read of each; a
// file that cannot be read to its end drops out. For files larger than
// wholeUpTo; smaller ones are read whole (WholeReader).
std::vector<Set> sameContent(Set files, CompareBuffers &buffers);

} // namespace DuplicateFinder
