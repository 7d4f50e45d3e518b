#pragma once

#include "DuplicateCandidate.h"

#include <xxhash.h>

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

// Room for the bytes of many small files at once. Fresh memory costs a page
// fault per 4 KiB page touched, about what reading a small file costs (far
// more in a virtual machine), so it is asked for in large pages where the
// system gives them.
class HeldBytes
{
public:
    explicit HeldBytes(size_t length);
    ~HeldBytes();
    HeldBytes(const HeldBytes &) = delete;
    HeldBytes &operator=(const HeldBytes &) = delete;

    // Null when the memory could not be had.
    char *data() const { return m_data; }

private:
    void *m_mapped = nullptr;
    size_t m_mappedLength = 0;
    char *m_data = nullptr;
};

// The strong hash of `length` bytes at `offset` of a file, or nothing when
// the file is no longer the one listed or cannot be read that far: a file
// read only in part must never match another.
std::optional<XXH128_hash_t> hashRange(const Candidate &c, qint64 offset, qint64 length, std::vector<char> &buffer);

// Reads a whole file of `c.size` bytes into `to`, with room for as many,
// and hashes them: nothing when it cannot be read or no longer holds exactly
// that many bytes. A small file costs an open, one read and a close.
std::optional<XXH128_hash_t> readWhole(const Candidate &c, char *to);

// Which files of `batch` hold exactly the bytes of `reference`, read side by
// side a chunk at a time; a file is not read past its first difference.
// Nothing is matched when the reference itself cannot be read to its end.
std::vector<bool> sameAs(const Candidate &reference, const Set &batch, CompareBuffers &buffers);

// Splits files of one size into the sets whose whole contents are equal, byte
// for byte: the first file against the others, a bounded batch at a time,
// then what differed from it among itself. Sets that reach here are nearly
// always equal already (same strong hashes), so that is one read of each; a
// file that cannot be read to its end drops out.
std::vector<Set> sameContent(Set files, CompareBuffers &buffers);

} // namespace DuplicateFinder
