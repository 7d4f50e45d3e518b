#pragma once

#include "DuplicateCandidate.h"
#include "DuplicateFinder.h"
#include "WholeReader.h"

#include <xxhash.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace DuplicateFinder {

// The comparison of every candidate size, spread over a few threads by file:
// sizes are taken up in order (their progress text goes out then), and each
// size's next pass jumps the queue so sizes finish roughly in order too.
// Per size: the hash of the first bytes of each file; for large sets, hashes
// of growing ranges after them; last, each set byte for byte. Small files
// are read whole, many per system call, and compared by the bytes that read
// brought while they fit in memory kept for them, else read again as whole
// sets. Sizes of a few small files each are read together, several sizes to
// a job, and compared within it.
class Comparison
{
public:
    enum class Pass { Prefix, Range, Exact };

    struct Size
    {
        int number = 0;
        qint64 size = 0;
        Pass pass = Pass::Prefix;
        qint64 offset = 0;                     // the range hashed by this pass
        qint64 length = 0;
        std::vector<Set> sets;                 // the sets this pass splits; read together: its one set
        Set files;                             // the files of this pass, flat
        std::vector<std::optional<XXH128_hash_t>> keys;
        std::vector<size_t> setStarts;         // where each set starts in `files`
        std::vector<std::vector<Set>> compared; // the exact pass, one entry per set
        std::atomic<size_t> left{0};
        std::vector<Set> groups;               // the result
        // Files read whole by the first pass keep their bytes here, `size`
        // apiece in the order of `files`, and are compared by them: never
        // read twice. Set aside by the size's first job, within heldLimit.
        std::unique_ptr<char[]> held;
        bool begun = false;                    // under m_beginMutex
    };

    Comparison(std::vector<std::unique_ptr<Size>> &sizes, const Progress &progress, int threads);

    void run();

private:
    // Files [first, last) of a hash pass, or the sets [first, last) of an
    // exact pass; or, when `sizes` is more than 0, every file of that many
    // sizes from `size` on, read together and compared at once.
    struct Job
    {
        Size *size;
        size_t first;
        size_t last;
        size_t sizes = 0;
    };

    template<typename Add>
    void jobs(Size &s, Add add) const;
    static void start(Size &s, std::vector<Set> sets, Pass pass, qint64 offset, qint64 length);
    void announce(const Size &s);
    void begin(Size &s);
    void readTogether(const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                      std::vector<char> &buffer);
    std::vector<Set> sameHeld(const Size &s) const;
    static void hashWhole(Size &s, const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                          std::vector<char> &buffer);
    static void compareWhole(Size &s, const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                             std::vector<char> &buffer);
    void release(Size &s);
    void work();
    void advance(Size &s);
    void queue(Size &s);

    std::vector<std::unique_ptr<Size>> &m_sizes;
    const Progress &m_progress;
    const int m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    size_t m_open = m_sizes.size();
    std::map<const Size *, std::vector<Set>> m_settled; // under m_mutex
    std::mutex m_beginMutex;
    int m_announced = 0;                   // under m_beginMutex
    std::atomic<qint64> m_heldBytes{0};
};

} // namespace DuplicateFinder
