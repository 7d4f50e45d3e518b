#include "DuplicateComparison.h"

#include "ContentCompare.h"
#include "WholeReader.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <thread>
#include <utility>

namespace DuplicateFinder {

namespace {

// The first bytes: same-size files that differ early part here, before more
// of them is read.
constexpr qint64 prefixBytes = 4096;
// Sets this small are compared byte for byte at once; larger ones are first
// split by the hashes of growing ranges, so many files alike at the start
// part after one more read each, in parallel, instead of one against another.
constexpr size_t hashAbove = 8;
constexpr qint64 firstRange = 65'536;
// Files up to wholeUpTo cost one read whole, about what their first bytes
// cost: their first pass hashes all of it, and no range pass is needed.
static_assert(wholeUpTo <= firstRange);
// Bytes of small files kept at once, to compare them without reading them
// again. Memory the process has not touched yet costs a fault and the
// zeroing of each page, dearer than reading a small file again from the
// cache (several times so in a virtual machine): past this, what is kept
// would mostly be new memory, and a size's files are read again instead.
constexpr qint64 heldLimit = 16 * chunkBytes;
// Reading one file is quick, so a job hashes a run of them: the queue's lock
// is then taken once per run, not once per file.
constexpr size_t runFiles = 256;
constexpr qint64 runBytes = 16 * chunkBytes;
constexpr qint64 largestRange = 8 * chunkBytes;
// Bytes of small files read together at most: each thread keeps a buffer
// this large, and a batch of the ring then still takes a dozen or more files.
constexpr qint64 togetherBytes = chunkBytes / 2;

// Whole files read at once, at most this many bytes of them: two or more
// files, so one can be compared with the others.
size_t filesPerRead(qint64 size)
{
    return std::clamp<size_t>(size_t(chunkBytes / std::max<qint64>(size, 1)), 2, WholeReader::batch);
}

// A set of whole files too large for one read, split into its runs of equal
// bytes: the first against the others a batch at a time, then what differed
// among itself. A file that cannot be read drops out.
std::vector<Set> equalWhole(Set open, qint64 size, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                            std::vector<char> &buffer)
{
    const size_t per = filesPerRead(size);
    buffer.resize(std::max<size_t>(size_t(size) * per, 1));
    std::vector<Set> out;
    while (open.size() >= 2) {
        Set same{open.front()};
        Set rest;
        bool first = true;
        for (size_t from = 1; first && from < open.size(); from += per - 1) {
            reads.clear();
            reads.push_back({open.front(), buffer.data()});
            for (size_t f = from; f < std::min(open.size(), from + per - 1); ++f)
                reads.push_back({open[f], buffer.data() + size_t(size) * reads.size()});
            reader.read(reads);
            first = reads.front().ok;
            for (size_t f = 1; first && f < reads.size(); ++f)
                if (reads[f].ok)
                    (std::memcmp(reads.front().to, reads[f].to, size_t(size)) == 0 ? same : rest).push_back(reads[f].file);
        }
        // The first went unreadable: the others again without it.
        if (!first) {
            open.erase(open.begin());
            continue;
        }
        if (same.size() >= 2)
            out.push_back(std::move(same));
        open = std::move(rest);
    }
    return out;
}

// Whole files read at once, split into the runs of two or more with equal
// bytes; a file that could not be read drops out.
std::vector<Set> equalRead(std::span<const WholeReader::Read> reads, qint64 size)
{
    std::vector<const WholeReader::Read *> readable;
    for (const WholeReader::Read &r : reads)
        if (r.ok)
            readable.push_back(&r);
    std::vector<Set> runs;
    for (const std::vector<size_t> &run : equalRuns(readable.size(), size, [&](size_t n) { return readable[n]->to; })) {
        Set &same = runs.emplace_back();
        for (size_t n : run)
            same.push_back(readable[n]->file);
    }
    return runs;
}

struct HashKey
{
    quint64 low;
    quint64 high;
    bool operator<(const HashKey &o) const { return high != o.high ? high < o.high : low < o.low; }
};

// Positions [from, to) of `keys` split by key into the runs of two or more;
// files without a key (unreadable) drop out. First-seen order is kept. By
// sorting, not a table: many files of one size cost one allocation, not
// two each.
std::vector<std::vector<size_t>> split(const std::vector<std::optional<XXH128_hash_t>> &keys, size_t from, size_t to)
{
    std::vector<std::pair<HashKey, size_t>> sorted;
    sorted.reserve(to - from);
    for (size_t i = from; i < to; ++i)
        if (keys[i])
            sorted.push_back({HashKey{keys[i]->low64, keys[i]->high64}, i});
    // Positions break ties, so each run stays in first-seen order.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    });
    std::vector<std::vector<size_t>> runs;
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i + 1;
        while (end < sorted.size() && !(sorted[i].first < sorted[end].first))
            ++end;
        if (end - i >= 2) {
            std::vector<size_t> &run = runs.emplace_back();
            for (size_t k = i; k < end; ++k)
                run.push_back(sorted[k].second);
        }
        i = end;
    }
    // The runs in the order their first files were found.
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.front() < b.front(); });
    return runs;
}

} // namespace

Comparison::Comparison(std::vector<std::unique_ptr<Size>> &sizes, const Progress &progress, int threads)
    : m_sizes(sizes), m_progress(progress), m_threads(threads)
{
    // Sizes of a few small files each go together, in order, as many as
    // one batch of the ring reads: on a tree of mixed sizes most sizes have
    // two or three files, and a job each would cost a system call each.
    // They need no pass of their own.
    for (size_t i = 0; i < m_sizes.size();) {
        size_t end = i;
        size_t files = 0;
        qint64 bytes = 0;
        for (; end < m_sizes.size(); ++end) {
            const Size &s = *m_sizes[end];
            const size_t count = s.sets.front().size();
            if (s.size > wholeUpTo || files + count > WholeReader::batch
                || bytes + s.size * qint64(count) > togetherBytes)
                break;
            files += count;
            bytes += s.size * qint64(count);
        }
        if (end > i) {
            m_queue.push_back(Job{m_sizes[i].get(), 0, 0, end - i});
            i = end;
            continue;
        }
        Size &s = *m_sizes[i++];
        start(s, std::move(s.sets), Pass::Prefix, 0, s.size <= wholeUpTo ? s.size : prefixBytes);
        jobs(s, [this](Job job) { m_queue.push_back(job); });
    }
}

void Comparison::run()
{
    std::vector<std::thread> helpers;
    for (int i = 1; i < m_threads; ++i)
        helpers.emplace_back([this] { work(); });
    work();
    for (auto &t : helpers)
        t.join();
}

// Cuts a pass into jobs: runs of files short enough that every thread
// still gets a share of a large size; one set per job when exact, but for
// small files.
template<typename Add>
void Comparison::jobs(Size &s, Add add) const
{
    const size_t count = s.pass == Pass::Exact ? s.sets.size() : s.files.size();
    size_t perJob = 1;
    // Sets of small files, mostly pairs, are as quick to compare as a file
    // to hash: a job takes a run of them too. Files read whole go at least
    // as many to a job as one read takes, each job costing a system call.
    if (s.pass != Pass::Exact || s.size <= wholeUpTo) {
        const qint64 length = s.pass == Pass::Exact ? 2 * s.size : s.length;
        const qint64 shares = qint64(count / (size_t(m_threads) * 4));
        const qint64 least = s.pass == Pass::Prefix && s.length == s.size ? qint64(filesPerRead(s.size)) : 1;
        perJob = size_t(std::clamp<qint64>(std::min(shares, runBytes / std::max<qint64>(1, length)), least,
                                           qint64(runFiles)));
    }
    for (size_t first = 0; first < count; first += perJob)
        add(Job{&s, first, std::min(count, first + perJob)});
}

void Comparison::start(Size &s, std::vector<Set> sets, Pass pass, qint64 offset, qint64 length)
{
    s.pass = pass;
    s.offset = offset;
    s.length = length;
    s.sets = std::move(sets);
    s.files.clear();
    s.setStarts.clear();
    for (const Set &set : s.sets) {
        s.setStarts.push_back(s.files.size());
        s.files.insert(s.files.end(), set.begin(), set.end());
    }
    s.keys.assign(s.files.size(), std::nullopt);
    // The exact pass takes each set whole: one job per set.
    const bool exact = pass == Pass::Exact;
    s.compared.assign(exact ? s.sets.size() : 0, {});
    s.left = exact ? s.sets.size() : s.files.size();
}

// The texts of the sizes up to `s` go out, each once, in order.
void Comparison::announce(const Size &s)
{
    std::lock_guard lock(m_beginMutex);
    while (m_announced < s.number) {
        ++m_announced;
        m_progress(QStringLiteral("Comparando %1 de %2…").arg(m_announced).arg(m_sizes.size()));
    }
}

// Each first-pass job: the size's text goes out, and its first job sets
// memory aside for small files' bytes. The jobs after it wait here for that.
void Comparison::begin(Size &s)
{
    announce(s);
    std::lock_guard lock(m_beginMutex);
    if (s.begun)
        return;
    s.begun = true;
    if (s.length != s.size)
        return;
    const qint64 bytes = s.size * qint64(s.files.size());
    if (m_heldBytes.fetch_add(bytes) + bytes <= heldLimit)
        s.held.reset(new char[size_t(std::max<qint64>(bytes, 1))]);
    else
        m_heldBytes -= bytes;
}

// The sets of files with equal hashes, split again by their held bytes.
std::vector<Set> Comparison::sameHeld(const Size &s) const
{
    std::vector<Set> same;
    for (size_t i = 0; i < s.sets.size(); ++i) {
        for (const std::vector<size_t> &run : split(s.keys, s.setStarts[i], s.setStarts[i] + s.sets[i].size())) {
            const auto bytes = [&](size_t k) { return s.held.get() + size_t(s.size) * run[k]; };
            for (const std::vector<size_t> &equal : equalRuns(run.size(), s.size, bytes)) {
                Set &files = same.emplace_back();
                for (size_t k : equal)
                    files.push_back(s.files[run[k]]);
            }
        }
    }
    return same;
}

void Comparison::release(Size &s)
{
    if (!s.held)
        return;
    s.held.reset();
    m_heldBytes -= s.size * qint64(s.files.size());
}

// Files of a first pass read whole, a batch at a time, into what is kept
// or else a buffer, and each hashed.
void Comparison::hashWhole(Size &s, const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                           std::vector<char> &buffer)
{
    const size_t size = size_t(s.size);
    const size_t per = filesPerRead(s.size);
    if (!s.held)
        buffer.resize(std::max<size_t>(size * per, 1));
    for (size_t from = job.first; from < job.last; from += per) {
        const size_t to = std::min(job.last, from + per);
        reads.clear();
        for (size_t i = from; i < to; ++i)
            reads.push_back({s.files[i], s.held ? s.held.get() + size * i : buffer.data() + size * (i - from)});
        reader.read(reads);
        for (size_t i = from; i < to; ++i)
            if (reads[i - from].ok)
                s.keys[i] = XXH3_128bits(reads[i - from].to, size);
    }
}

// Sets of whole files of an exact pass, each split into its runs of equal
// bytes: the files of several sets are read together.
void Comparison::compareWhole(Size &s, const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                              std::vector<char> &buffer)
{
    const size_t size = size_t(s.size);
    const size_t per = filesPerRead(s.size);
    for (size_t i = job.first; i < job.last;) {
        if (s.sets[i].size() > per) {
            s.compared[i] = equalWhole(s.sets[i], s.size, reader, reads, buffer);
            ++i;
            continue;
        }
        size_t end = i;
        size_t files = 0;
        while (end < job.last && s.sets[end].size() <= per - files)
            files += s.sets[end++].size();
        buffer.resize(std::max<size_t>(size * files, 1));
        reads.clear();
        for (size_t k = i; k < end; ++k)
            for (const Candidate *c : s.sets[k])
                reads.push_back({c, buffer.data() + size * reads.size()});
        reader.read(reads);
        size_t at = 0;
        for (size_t k = i; k < end; ++k) {
            s.compared[k] = equalRead(std::span(reads).subspan(at, s.sets[k].size()), s.size);
            at += s.sets[k].size();
        }
        i = end;
    }
}

// Every file of a job's sizes read at once, and each size split into its
// runs of equal bytes right there: these sizes are then done.
void Comparison::readTogether(const Job &job, WholeReader &reader, std::vector<WholeReader::Read> &reads,
                              std::vector<char> &buffer)
{
    const auto sizes = std::span(m_sizes).subspan(size_t(job.size->number - 1), job.sizes);
    size_t bytes = 0;
    for (const auto &s : sizes) {
        announce(*s);
        bytes += size_t(s->size) * s->sets.front().size();
    }
    // Room for any such job at once: a buffer grown step by step would end
    // up to twice as large.
    buffer.reserve(size_t(togetherBytes));
    buffer.resize(std::max<size_t>(bytes, 1));
    reads.clear();
    size_t at = 0;
    for (const auto &s : sizes) {
        for (const Candidate *c : s->sets.front()) {
            reads.push_back({c, buffer.data() + at});
            at += size_t(s->size);
        }
    }
    reader.read(reads);
    at = 0;
    for (const auto &s : sizes) {
        const size_t count = s->sets.front().size();
        s->groups = equalRead(std::span(reads).subspan(at, count), s->size);
        at += count;
    }
    std::lock_guard lock(m_mutex);
    m_open -= sizes.size();
    if (m_open == 0)
        m_wake.notify_all();
}

void Comparison::work()
{
    std::vector<char> buffer;
    CompareBuffers compare;
    // A thread's ring is made with its first small file.
    std::optional<WholeReader> whole;
    std::vector<WholeReader::Read> reads;
    for (;;) {
        Job job{};
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_queue.empty() || m_open == 0; });
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        if (job.sizes > 0) {
            if (!whole)
                whole.emplace();
            readTogether(job, *whole, reads, buffer);
            continue;
        }
        Size &s = *job.size;
        switch (s.pass) {
        case Pass::Prefix:
            begin(s);
            if (s.length == s.size) {
                if (!whole)
                    whole.emplace();
                hashWhole(s, job, *whole, reads, buffer);
                break;
            }
            [[fallthrough]];
        case Pass::Range:
            buffer.resize(size_t(std::min(s.length, chunkBytes)));
            for (size_t i = job.first; i < job.last; ++i)
                s.keys[i] = hashRange(*s.files[i], s.offset, s.length, buffer);
            break;
        case Pass::Exact:
            if (s.size <= wholeUpTo) {
                if (!whole)
                    whole.emplace();
                compareWhole(s, job, *whole, reads, buffer);
                break;
            }
            for (size_t i = job.first; i < job.last; ++i)
                s.compared[i] = sameContent(s.sets[i], compare);
            break;
        }
        if (s.left.fetch_sub(job.last - job.first) == job.last - job.first)
            advance(s);
    }
}

// The last job of a pass is done: split its sets and queue the next pass.
void Comparison::advance(Size &s)
{
    std::vector<Set> exact;
    std::vector<Set> ranged;
    // Sets compared byte for byte are done.
    const bool compared = s.pass == Pass::Exact || s.held;
    if (s.held) {
        exact = sameHeld(s);
        release(s);
    } else if (s.pass == Pass::Exact) {
        for (std::vector<Set> &sets : s.compared)
            for (Set &set : sets)
                exact.push_back(std::move(set));
    } else {
        const qint64 end = s.offset + s.length;
        for (size_t i = 0; i < s.sets.size(); ++i) {
            const size_t from = s.setStarts[i];
            const size_t to = from + s.sets[i].size();
            for (const std::vector<size_t> &run : split(s.keys, from, to)) {
                Set set;
                for (size_t k : run)
                    set.push_back(s.files[k]);
                (set.size() > hashAbove && end < s.size ? ranged : exact).push_back(std::move(set));
            }
        }
    }
    std::lock_guard lock(m_mutex);
    if (!compared) {
        // Sets still large go on by range; those settled wait for the
        // exact pass with the rest.
        std::vector<Set> &settled = m_settled[&s];
        settled.insert(settled.end(), std::make_move_iterator(exact.begin()), std::make_move_iterator(exact.end()));
        if (!ranged.empty()) {
            const qint64 offset = s.offset + s.length;
            const qint64 length = std::min({s.pass == Pass::Prefix ? firstRange : s.length * 2, largestRange,
                                            s.size - offset});
            start(s, std::move(ranged), Pass::Range, offset, length);
            queue(s);
            return;
        }
        exact = std::move(settled);
        m_settled.erase(&s);
        if (!exact.empty()) {
            start(s, std::move(exact), Pass::Exact, 0, 0);
            queue(s);
            return;
        }
    }
    s.groups = std::move(exact);
    if (--m_open == 0)
        m_wake.notify_all();
}

// Under m_mutex: the pass's jobs go first, in order.
void Comparison::queue(Size &s)
{
    std::vector<Job> pass;
    jobs(s, [&](Job job) { pass.push_back(job); });
    m_queue.insert(m_queue.begin(), pass.begin(), pass.end());
    m_wake.notify_all();
}

} // namespace DuplicateFinder
