#include "WholeReader.h"

#include "ContentCompare.h"

#include <liburing.h>
#include <linux/openat2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>

namespace DuplicateFinder {

namespace {

// Each file takes three entries, told apart by their user data.
enum Step : unsigned { Opening, Reading, Closing, Steps };

constexpr unsigned ringEntries = 4 * WholeReader::batch;
static_assert(ringEntries >= Steps * WholeReader::batch);

// The rules of a file opened alone (ContentCompare): from its searched
// folder, no link, no magic link, no other mount; a FIFO put in a file's
// place is never waited on. No close-on-exec: a slot of the ring is no
// descriptor of the process.
open_how openRules()
{
    open_how how{};
    how.flags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_NOATIME;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    return how;
}

bool passing(int result)
{
    return result == -EINTR || result == -EAGAIN || result == -EBUSY;
}

} // namespace

WholeReader::WholeReader()
{
    auto ring = std::make_unique<io_uring>();
    io_uring_params params{};
    if (io_uring_queue_init_params(ringEntries, ring.get(), &params) != 0)
        return;
    // A read linked to the open that fills its slot must find its file when
    // it runs, not when it was queued: older kernels looked it up at once.
    std::array<int, batch> empty;
    empty.fill(-1);
    if (!(params.features & IORING_FEAT_LINKED_FILE)
        || io_uring_register_files(ring.get(), empty.data(), unsigned(batch)) != 0) {
        io_uring_queue_exit(ring.get());
        return;
    }
    m_ring = std::move(ring);
}

WholeReader::~WholeReader()
{
    stop();
}

void WholeReader::stop()
{
    if (!m_ring)
        return;
    io_uring_queue_exit(m_ring.get());
    m_ring.reset();
}

void WholeReader::read(std::span<Read> reads)
{
    for (size_t from = 0; from < reads.size(); from += batch) {
        const std::span<Read> part = reads.subspan(from, std::min(batch, reads.size() - from));
        for (Read &r : part)
            r.ok = false;
        if (m_ring)
            readBatch(part);
        // Whatever the ring did not read, for whatever reason, is read the
        // ordinary way: a file of another owner (no O_NOATIME), a cold page
        // (the ring never waits), a kernel that refused the ring.
        for (Read &r : part)
            if (!r.ok)
                r.ok = readWhole(*r.file, r.to);
    }
}

// Per file: open into slot k, read one byte more than listed (a file that
// grew reads long, one that shrank reads short), close the slot. The read
// runs only after a successful open; the close runs whatever the read did.
void WholeReader::readBatch(std::span<Read> reads)
{
    static const open_how how = openRules();
    io_uring *const ring = m_ring.get();
    std::array<int, Steps * batch> results;
    results.fill(INT_MIN);
    unsigned queued = 0;
    for (size_t k = 0; k < reads.size(); ++k) {
        const Candidate &c = *reads[k].file;
        if (!reachableFromRoot(c))
            continue;
        const auto slot = unsigned(k);
        io_uring_sqe *sqe = io_uring_get_sqe(ring);
        io_uring_prep_openat2_direct(sqe, c.rootFd, c.path.c_str() + c.below, const_cast<open_how *>(&how), slot);
        sqe->flags |= IOSQE_IO_LINK;
        sqe->user_data = k * Steps + Opening;
        m_parts[k] = {iovec{reads[k].to, size_t(c.size)}, iovec{&m_past[k], 1}};
        sqe = io_uring_get_sqe(ring);
        // Never waiting: a FIFO swapped in, or pages not in memory, fail
        // here and are read the ordinary way.
        io_uring_prep_readv2(sqe, int(slot), m_parts[k].data(), 2, 0, RWF_NOWAIT);
        sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        sqe->user_data = k * Steps + Reading;
        sqe = io_uring_get_sqe(ring);
        io_uring_prep_close_direct(sqe, slot);
        sqe->user_data = k * Steps + Closing;
        queued += Steps;
    }
    if (queued == 0)
        return;

    // One call submits the batch and waits for every entry of it, then every
    // completion is collected; a wait cut short by a signal, or a batch the
    // kernel took only in part (it then waits for nothing), goes round again.
    // Every entry the kernel took is waited for: until then it may still
    // write into the buffers.
    unsigned taken = 0;
    unsigned done = 0;
    bool broken = false;
    while (done < taken || (!broken && taken < queued)) {
        io_uring_cqe *first = nullptr;
        const int n = broken ? io_uring_wait_cqe_nr(ring, &first, taken - done)
                             : io_uring_submit_and_wait(ring, queued - done);
        if (n > 0 && !broken)
            taken += unsigned(n);
        else if (n < 0 && !passing(n) && !broken)
            broken = true;
        unsigned head;
        io_uring_cqe *cqe;
        unsigned seen = 0;
        io_uring_for_each_cqe(ring, head, cqe)
        {
            if (cqe->user_data < results.size())
                results[cqe->user_data] = cqe->res;
            ++seen;
        }
        io_uring_cq_advance(ring, seen);
        done += seen;
        if (broken && done >= taken)
            break;
    }
    // A file system that cannot read without waiting refuses every read: the
    // ring is then of no use to it.
    bool refused = true;
    for (size_t k = 0; k < reads.size(); ++k) {
        const int opened = results[k * Steps + Opening];
        if (opened == INT_MIN)
            continue;
        const int read = results[k * Steps + Reading];
        reads[k].ok = opened >= 0 && read == reads[k].file->size;
        refused = refused && read == -EOPNOTSUPP;
        // A slot must be empty for the next batch: one its close left open is
        // emptied here, or the ring is given up.
        if (opened >= 0 && results[k * Steps + Closing] != 0) {
            int none = -1;
            if (io_uring_register_files_update(ring, unsigned(k), &none, 1) != 1)
                broken = true;
        }
    }
    if (broken || refused)
        stop();
}

} // namespace DuplicateFinder
