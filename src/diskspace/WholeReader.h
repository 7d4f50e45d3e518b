#pragma once

#include "DuplicateCandidate.h"

#include <array>
#include <memory>
#include <span>
#include <sys/uio.h>

struct io_uring;

namespace DuplicateFinder {

// Reads small files whole, many at a time: where the kernel has a
// submission ring, a batch of files costs one system call in place of an
// open, a read and a close each. Each file is opened from its searched
// folder under the same rules as one opened alone (no link, no other mount,
// never waiting on a FIFO), and anything the ring could not read is read
// again the ordinary way, so a result never depends on the ring. One per
// thread.
class WholeReader
{
public:
    struct Read
    {
        const Candidate *file;
        char *to;          // room for the file's size
        bool ok = false;   // holds exactly the listed number of bytes
    };

    // Files a batch holds: three entries each in the ring.
    static constexpr size_t batch = 64;

    WholeReader();
    ~WholeReader();
    WholeReader(const WholeReader &) = delete;
    WholeReader &operator=(const WholeReader &) = delete;

    // Reads every file of `reads` whole into its `to` and sets its `ok`.
    void read(std::span<Read> reads);

private:
    void readBatch(std::span<Read> reads);
    void stop();

    std::unique_ptr<io_uring> m_ring; // none: the kernel refused it
    std::array<std::array<iovec, 2>, batch> m_parts{};
    std::array<char, batch> m_past{};
};

} // namespace DuplicateFinder
