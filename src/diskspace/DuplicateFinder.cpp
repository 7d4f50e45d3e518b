#include "DuplicateFinder.h"

#include "CandidateCheck.h"
#include "FileDescriptor.h"
#include "Locations.h"
#include "Package.h"
#include "ParallelWalk.h"
#include "Scanner.h"
#include "UserDirs.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <thread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace DuplicateFinder {

namespace {

constexpr qint64 chunkBytes = 1'048'576;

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
    SearchRoot root; // the searched folder it was found in
    int fd = -1;     // when not -1, the file already open, read instead of the path
};

// Each folder's files gather in its own list, joined to the rest under the
// lock once the folder is done, not once per file.
class Lister final : public ParallelWalk::Visitor
{
public:
    using Found = std::vector<Candidate>;

    Lister(qint64 minSize, std::string home) : m_minSize(minSize), m_home(std::move(home)) {}

    void entry(ParallelWalk &walker, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
    {
        if (name[0] == '.')
            return;
        if (TreeWalk::isDirectory(st)) {
            if (Package::matches(name) || (std::strcmp(name, "Library") == 0 && dir.path == m_home))
                return;
            walker.descend(dir, name, new Found);
            return;
        }
        if (!TreeWalk::isRegular(st) || qint64(st.stx_size) < m_minSize)
            return;
        Candidate c{dir.path, qint64(st.stx_size), TreeWalk::device(st), st.stx_ino, std::nullopt,
                    TreeWalk::allocated(st), {}};
        if (c.path.back() != '/')
            c.path += '/';
        c.path += name;
        if (st.stx_mask & STATX_BTIME)
            c.created = qint64(st.stx_btime.tv_sec) * 1000 + st.stx_btime.tv_nsec / 1'000'000;
        static_cast<Found *>(dir.state)->push_back(std::move(c));
    }

    void finished(ParallelWalk::Dir &dir) override
    {
        std::unique_ptr<Found> found(static_cast<Found *>(dir.state));
        if (found->empty())
            return;
        std::lock_guard lock(m_mutex);
        m_found.insert(m_found.end(), std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
    }

    std::vector<Candidate> take() { return std::move(m_found); }

private:
    const qint64 m_minSize;
    const std::string m_home;
    std::mutex m_mutex;
    std::vector<Candidate> m_found;
};

using Set = std::vector<const Candidate *>;

// Opens a file for reading if it is still the one listed. A path longer than
// the system's limit is opened folder by folder from the root.
int openListed(const Candidate &c)
{
    int fd = c.fd >= 0 ? fcntl(c.fd, F_DUPFD_CLOEXEC, 0)
                       : TreeWalk::openPath(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = TreeWalk::openPath(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE, &st) != 0 || TreeWalk::device(st) != c.dev
        || st.stx_ino != c.ino || qint64(st.stx_size) != c.size) {
        close(fd);
        return -1;
    }
    return fd;
}

bool readFully(int fd, char *to, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, to + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The strong hash of `length` bytes at `offset` of a file, or nothing when
// the file is no longer the one listed or cannot be read that far: a file
// read only in part must never match another.
std::optional<XXH128_hash_t> hashRange(const Candidate &c, qint64 offset, qint64 length, std::vector<char> &buffer)
{
    const int fd = openListed(c);
    if (fd < 0)
        return std::nullopt;
    if (length > chunkBytes)
        posix_fadvise(fd, offset, length, POSIX_FADV_SEQUENTIAL);
    bool ok = true;
    XXH128_hash_t hash;
    if (length <= qint64(buffer.size())) {
        ok = readFully(fd, buffer.data(), length, offset);
        hash = XXH3_128bits(buffer.data(), size_t(length));
    } else {
        XXH3_state_t *state = XXH3_createState();
        XXH3_128bits_reset(state);
        for (qint64 done = 0; ok && done < length;) {
            const qint64 n = std::min<qint64>(qint64(buffer.size()), length - done);
            ok = readFully(fd, buffer.data(), n, offset + done);
            if (ok)
                XXH3_128bits_update(state, buffer.data(), size_t(n));
            done += n;
        }
        hash = XXH3_128bits_digest(state);
        XXH3_freeState(state);
    }
    close(fd);
    return ok ? std::optional(hash) : std::nullopt;
}

// Files compared side by side at most, beside the one they are checked against.
constexpr size_t batchFiles = 15;
// The buffers of one side-by-side comparison together.
constexpr qint64 batchBytes = 4 * chunkBytes;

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

// Which files of `batch` hold exactly the bytes of `reference`, read side by
// side a chunk at a time; a file is not read past its first difference.
// Nothing is matched when the reference itself cannot be read to its end.
std::vector<bool> sameAs(const Candidate &reference, const Set &batch, CompareBuffers &buffers)
{
    const qint64 size = reference.size;
    // Never more buffer than the file: small files are compared by the many.
    const qint64 chunk = std::clamp<qint64>(std::min(batchBytes / qint64(batch.size() + 1), size), 1, chunkBytes);
    std::vector<bool> same(batch.size(), false);
    const int refFd = openListed(reference);
    if (refFd < 0)
        return same;
    posix_fadvise(refFd, 0, size, POSIX_FADV_SEQUENTIAL);
    std::vector<int> fds(batch.size(), -1);
    for (size_t i = 0; i < batch.size(); ++i) {
        fds[i] = openListed(*batch[i]);
        if (fds[i] >= 0)
            posix_fadvise(fds[i], 0, size, POSIX_FADV_SEQUENTIAL);
    }
    buffers.reserve(chunk);
    char *const mine = buffers.mine.data();
    char *const theirs = buffers.theirs.data();
    const auto drop = [&](size_t i) {
        close(fds[i]);
        fds[i] = -1;
    };
    bool readable = true;
    for (qint64 offset = 0; readable && offset < size; offset += chunk) {
        if (std::all_of(fds.begin(), fds.end(), [](int fd) { return fd < 0; }))
            break;
        const qint64 length = std::min(chunk, size - offset);
        readable = readFully(refFd, mine, length, offset);
        for (size_t i = 0; readable && i < batch.size(); ++i) {
            if (fds[i] >= 0
                && (!readFully(fds[i], theirs, length, offset) || std::memcmp(mine, theirs, size_t(length)) != 0))
                drop(i);
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        same[i] = readable && fds[i] >= 0;
        if (fds[i] >= 0)
            close(fds[i]);
    }
    close(refFd);
    return same;
}

// Splits files of one size into the sets whose whole contents are equal, byte
// for byte: the first file against the others, a bounded batch at a time,
// then what differed from it among itself. Sets that reach here are nearly
// always equal already (same strong hashes), so that is one read of each; a
// file that cannot be read to its end drops out.
std::vector<Set> sameContent(Set files, CompareBuffers &buffers)
{
    std::vector<Set> out;
    while (files.size() >= 2) {
        Set same{files.front()};
        Set rest;
        for (size_t from = 1; from < files.size(); from += batchFiles) {
            const Set batch(files.begin() + long(from), files.begin() + long(std::min(files.size(), from + batchFiles)));
            const std::vector<bool> equal = sameAs(*files.front(), batch, buffers);
            for (size_t i = 0; i < batch.size(); ++i)
                (equal[i] ? same : rest).push_back(batch[i]);
        }
        if (same.size() >= 2)
            out.push_back(std::move(same));
        files = std::move(rest);
    }
    return out;
}

// The first bytes: same-size files that differ early part here, before more
// of them is read.
constexpr qint64 prefixBytes = 4096;
// Sets this small are compared byte for byte at once; larger ones are first
// split by the hashes of growing ranges, so many files alike at the start
// part after one more read each, in parallel, instead of one against another.
constexpr size_t hashAbove = 8;
constexpr qint64 firstRange = 65'536;
// A file this small costs one read whole, about what its first bytes cost:
// its first pass hashes all of it, and no second pass is needed.
constexpr qint64 wholeUpTo = firstRange;
// Reading one file is quick, so a job hashes a run of them: the queue's lock
// is then taken once per run, not once per file.
constexpr size_t runFiles = 256;
constexpr qint64 runBytes = 16 * chunkBytes;
constexpr qint64 largestRange = 8 * chunkBytes;

struct HashKey
{
    quint64 low;
    quint64 high;
    bool operator<(const HashKey &o) const { return high != o.high ? high < o.high : low < o.low; }
};

// Splits files by their key into the sets of two or more; files without a
// key (unreadable) drop out. First-seen order is kept.
std::vector<Set> split(const Set &files, const std::vector<std::optional<XXH128_hash_t>> &keys)
{
    std::map<HashKey, Set> byKey;
    std::vector<HashKey> order;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!keys[i])
            continue;
        const HashKey k{keys[i]->low64, keys[i]->high64};
        auto [it, fresh] = byKey.try_emplace(k);
        if (fresh)
            order.push_back(k);
        it->second.push_back(files[i]);
    }
    std::vector<Set> sets;
    for (const HashKey &k : order)
        if (byKey[k].size() >= 2)
            sets.push_back(std::move(byKey[k]));
    return sets;
}

// The comparison of every candidate size, spread over a few threads by file:
// sizes are taken up in order (their progress text goes out then), and each
// size's next pass jumps the queue so sizes finish roughly in order too.
// Per size: the hash of the first bytes of each file; for large sets, hashes
// of growing ranges after them; last, each set byte for byte.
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
        std::vector<Set> sets;                 // the sets this pass splits
        Set files;                             // the files of this pass, flat
        std::vector<std::optional<XXH128_hash_t>> keys;
        std::vector<size_t> setStarts;         // where each set starts in `files`
        std::vector<std::vector<Set>> compared; // the exact pass, one entry per set
        std::atomic<size_t> left{0};
        std::vector<Set> groups;               // the result
    };

    Comparison(std::vector<std::unique_ptr<Size>> &sizes, const Progress &progress, int threads)
        : m_sizes(sizes), m_progress(progress), m_threads(threads)
    {
        for (auto &s : m_sizes)
            start(*s, std::move(s->sets), Pass::Prefix, 0, s->size <= wholeUpTo ? s->size : prefixBytes);
        for (auto &s : m_sizes)
            jobs(*s, [this](Job job) { m_queue.push_back(job); });
    }

    void run()
    {
        std::vector<std::thread> helpers;
        for (int i = 1; i < m_threads; ++i)
            helpers.emplace_back([this] { work(); });
        work();
        for (auto &t : helpers)
            t.join();
    }

private:
    // Files [first, last) of a hash pass, or the sets [first, last) of an
    // exact pass.
    struct Job
    {
        Size *size;
        size_t first;
        size_t last;
    };

    // Cuts a pass into jobs: runs of files short enough that every thread
    // still gets a share of a large size; one set per job when exact.
    template<typename Add>
    void jobs(Size &s, Add add) const
    {
        const size_t count = s.pass == Pass::Exact ? s.sets.size() : s.files.size();
        size_t perJob = 1;
        if (s.pass != Pass::Exact) {
            const qint64 shares = qint64(count / (size_t(m_threads) * 4));
            perJob = size_t(std::clamp<qint64>(std::min(shares, runBytes / std::max<qint64>(1, s.length)), 1,
                                               qint64(runFiles)));
        }
        for (size_t first = 0; first < count; first += perJob)
            add(Job{&s, first, std::min(count, first + perJob)});
    }

    static void start(Size &s, std::vector<Set> sets, Pass pass, qint64 offset, qint64 length)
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

    void announce(const Size &s)
    {
        std::lock_guard lock(m_announceMutex);
        while (m_announced < s.number) {
            ++m_announced;
            m_progress(QStringLiteral("Comparando %1 de %2…").arg(m_announced).arg(m_sizes.size()));
        }
    }

    void work()
    {
        std::vector<char> buffer;
        CompareBuffers compare;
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
            Size &s = *job.size;
            switch (s.pass) {
            case Pass::Prefix:
                announce(s);
                [[fallthrough]];
            case Pass::Range:
                buffer.resize(size_t(std::min(s.length, chunkBytes)));
                for (size_t i = job.first; i < job.last; ++i)
                    s.keys[i] = hashRange(*s.files[i], s.offset, s.length, buffer);
                break;
            case Pass::Exact:
                for (size_t i = job.first; i < job.last; ++i)
                    s.compared[i] = sameContent(s.sets[i], compare);
                break;
            }
            if (s.left.fetch_sub(job.last - job.first) == job.last - job.first)
                advance(s);
        }
    }

    // The last job of a pass is done: split its sets and queue the next pass.
    void advance(Size &s)
    {
        std::vector<Set> exact;
        std::vector<Set> ranged;
        if (s.pass == Pass::Exact) {
            for (std::vector<Set> &sets : s.compared)
                for (Set &set : sets)
                    exact.push_back(std::move(set));
        } else {
            const qint64 end = s.offset + s.length;
            for (size_t i = 0; i < s.sets.size(); ++i) {
                const size_t from = s.setStarts[i];
                const size_t to = from + s.sets[i].size();
                const Set files(s.files.begin() + long(from), s.files.begin() + long(to));
                const std::vector<std::optional<XXH128_hash_t>> keys(s.keys.begin() + long(from),
                                                                     s.keys.begin() + long(to));
                for (Set &set : split(files, keys))
                    (set.size() > hashAbove && end < s.size ? ranged : exact).push_back(std::move(set));
            }
        }
        std::lock_guard lock(m_mutex);
        if (s.pass != Pass::Exact) {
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
    void queue(Size &s)
    {
        std::vector<Job> pass;
        jobs(s, [&](Job job) { pass.push_back(job); });
        m_queue.insert(m_queue.begin(), pass.begin(), pass.end());
        m_wake.notify_all();
    }

    std::vector<std::unique_ptr<Size>> &m_sizes;
    const Progress &m_progress;
    const int m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    size_t m_open = m_sizes.size();
    std::map<const Size *, std::vector<Set>> m_settled; // under m_mutex
    std::mutex m_announceMutex;
    int m_announced = 0;
};

} // namespace

QStringList defaultRoots()
{
    return {UserDirs::folder("DESKTOP", QStringLiteral("Desktop")),
            UserDirs::folder("DOCUMENTS", QStringLiteral("Documents")),
            UserDirs::folder("DOWNLOAD", QStringLiteral("Downloads")),
            UserDirs::folder("PICTURES", QStringLiteral("Pictures")),
            UserDirs::folder("VIDEOS", QStringLiteral("Movies")),
            UserDirs::folder("MUSIC", QStringLiteral("Music"))};
}

QList<DupGroup> find(const QStringList &roots, qint64 minSize, const Progress &progress)
{
    const std::string home = QFile::encodeName(Locations::home()).toStdString();
    std::vector<Candidate> all;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const QString &root : roots) {
        progress(QStringLiteral("Listando %1…").arg(QFileInfo(root).fileName()));
        const SearchRoot searched = SearchRoot::stamp(QFile::encodeName(root));
        Lister lister(minSize, home);
        ParallelWalk walker(lister, STATX_SIZE | STATX_INO | STATX_BTIME | STATX_BLOCKS);
        walker.addRoot(QFile::encodeName(root), new Lister::Found);
        walker.run();
        // Folders are listed in parallel; path order makes "first found" stable.
        std::vector<Candidate> found = lister.take();
        std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.path < b.path; });
        for (Candidate &c : found) {
            c.root = searched;
            // A placeholder whose data is elsewhere cannot be compared.
            if (Scanner::isDataless(QFile::decodeName(QByteArray::fromStdString(c.path))))
                continue;
            if (seen.insert({c.dev, c.ino}).second)
                all.push_back(std::move(c));
        }
    }

    std::map<qint64, Set, std::greater<>> bySize;
    for (const Candidate &c : all)
        bySize[c.size].push_back(&c);
    std::erase_if(bySize, [](const auto &entry) { return entry.second.size() < 2; });

    std::vector<std::unique_ptr<Comparison::Size>> sizes;
    for (auto &[size, files] : bySize) {
        auto s = std::make_unique<Comparison::Size>();
        s->number = int(sizes.size()) + 1;
        s->size = size;
        s->sets.push_back(std::move(files));
        sizes.push_back(std::move(s));
    }
    Comparison(sizes, progress, std::max(1, QThread::idealThreadCount())).run();

    QList<DupGroup> groups;
    for (const auto &s : sizes) {
        for (Set &same : s->groups) {
            std::stable_sort(same.begin(), same.end(), [](const Candidate *a, const Candidate *b) {
                return a->created && (!b->created || *a->created < *b->created);
            });
            DupGroup group;
            group.size = s->size;
            for (const Candidate *c : same) {
                const QByteArray path = QByteArray::fromStdString(c->path);
                std::optional<QDateTime> created;
                if (c->created)
                    created = QDateTime::fromMSecsSinceEpoch(*c->created);
                group.files.append(
                    {QFile::decodeName(path), created, path, c->allocated, c->root, FileIdentity{c->dev, c->ino}});
            }
            groups.append(std::move(group));
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DupGroup &a, const DupGroup &b) { return a.wasted() > b.wasted(); });
    return groups;
}

QList<bool> stillCopies(qint64 size, const QList<DupFile> &kept, const QList<DupFile> &copies)
{
    // Each file as it is now, reached from its root as the move reaches it
    // (no folder on the way swapped for a link, a path of any length) and
    // opened there: a regular file of the group's size. The comparison
    // reads what was opened here, never the path again.
    std::vector<FileDescriptor> opened;
    const auto now = [size, &opened](const DupFile &file) -> std::optional<Candidate> {
        const QByteArray path = file.nativePath();
        const CandidateCheck::Result reach = CandidateCheck::check(file.root, path);
        if (reach.verdict != CandidateCheck::Verdict::Ok)
            return std::nullopt;
        FileDescriptor fd(openat(reach.folder.get(), reach.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME));
        if (!fd && errno == EPERM)
            fd.reset(openat(reach.folder.get(), reach.name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct statx st {};
        if (!fd || statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_INO, &st) != 0
            || !TreeWalk::isRegular(st) || qint64(st.stx_size) != size)
            return std::nullopt;
        const Candidate candidate{path.toStdString(), size, TreeWalk::device(st), st.stx_ino, std::nullopt, 0,
                                  file.root, fd.get()};
        opened.push_back(std::move(fd));
        return candidate;
    };
    std::vector<std::optional<Candidate>> moving;
    QSet<FileIdentity> movingIdentities;
    for (const DupFile &f : copies) {
        moving.push_back(now(f));
        if (moving.back())
            movingIdentities.insert(FileIdentity{moving.back()->dev, moving.back()->ino});
    }
    QList<bool> confirmed(copies.size(), false);
    CompareBuffers buffers;
    for (const DupFile &k : kept) {
        const std::optional<Candidate> reference = now(k);
        // A copy that stays is read only while it is the file the search
        // found, and never when it is one of the copies about to move (a
        // folder swapped for a link to theirs).
        if (!reference || (k.identity && FileIdentity{reference->dev, reference->ino} != *k.identity)
            || movingIdentities.contains(FileIdentity{reference->dev, reference->ino}))
            continue;
        Set open;
        std::vector<qsizetype> index;
        for (size_t i = 0; i < moving.size(); ++i) {
            if (moving[i] && !confirmed[qsizetype(i)]) {
                open.push_back(&*moving[i]);
                index.push_back(qsizetype(i));
            }
        }
        for (size_t from = 0; from < open.size(); from += batchFiles) {
            const size_t to = std::min(open.size(), from + batchFiles);
            const std::vector<bool> same = sameAs(*reference, Set(open.begin() + long(from), open.begin() + long(to)), buffers);
            for (size_t i = 0; i < same.size(); ++i)
                if (same[i])
                    confirmed[index[from + i]] = true;
        }
    }
    return confirmed;
}

} // namespace DuplicateFinder
