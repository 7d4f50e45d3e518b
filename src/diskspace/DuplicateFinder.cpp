#include "DuplicateFinder.h"

#include "Locations.h"
#include "Scanner.h"
#include "Package.h"
#include "ParallelWalk.h"
#include "RegularFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <QThread>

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
    std::optional<QDateTime> created;
};

class Lister final : public ParallelWalk::Visitor
{
public:
    Lister(qint64 minSize, std::string home) : m_minSize(minSize), m_home(std::move(home)) {}

    void entry(ParallelWalk &walker, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
    {
        if (name[0] == '.')
            return;
        if (TreeWalk::isDirectory(st)) {
            if (Package::matches(name) || (std::strcmp(name, "Library") == 0 && dir.path == m_home))
                return;
            walker.descend(dir, name, nullptr);
            return;
        }
        if (!TreeWalk::isRegular(st) || qint64(st.stx_size) < m_minSize)
            return;
        Candidate c{dir.path, qint64(st.stx_size), TreeWalk::device(st), st.stx_ino, std::nullopt};
        if (c.path.back() != '/')
            c.path += '/';
        c.path += name;
        if (st.stx_mask & STATX_BTIME)
            c.created = QDateTime::fromMSecsSinceEpoch(st.stx_btime.tv_sec * 1000 + st.stx_btime.tv_nsec / 1000000);
        std::lock_guard lock(m_mutex);
        m_found.push_back(std::move(c));
    }

    void finished(ParallelWalk::Dir &) override {}

    std::vector<Candidate> take() { return std::move(m_found); }

private:
    const qint64 m_minSize;
    const std::string m_home;
    std::mutex m_mutex;
    std::vector<Candidate> m_found;
};

using Set = std::vector<const Candidate *>;

// Opens a file for reading if it is still the one listed.
int openListed(const Candidate &c)
{
    int fd = open(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = open(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE, &st) != 0 || TreeWalk::device(st) != c.dev
        || st.stx_ino != c.ino || qint64(st.stx_size) != c.size) {
        close(fd);
        return -1;
    }
    posix_fadvise(fd, 0, c.size, POSIX_FADV_SEQUENTIAL);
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

// Splits files of one size into the sets whose whole contents are equal, by
// reading them side by side and comparing the bytes, a chunk at a time, so
// files that part early are not read further: the sets equal digests of the
// heads and of the whole would give, at a fraction of the work, and never
// fooled by a collision. A file that cannot be read to its end drops out.
std::vector<Set> sameContent(const Set &files)
{
    const qint64 size = files.front()->size;
    const qint64 chunk = std::clamp<qint64>(qint64(64) * chunkBytes / qint64(files.size()), 65'536, chunkBytes);
    struct Open
    {
        const Candidate *file;
        int fd;
        std::vector<char> buffer;
    };
    std::vector<std::vector<Open>> sets(1);
    for (const Candidate *c : files) {
        const int fd = openListed(*c);
        if (fd >= 0)
            sets[0].push_back({c, fd, std::vector<char>(size_t(chunk))});
    }
    const auto closeAll = [](std::vector<Open> &set) {
        for (Open &o : set)
            close(o.fd);
        set.clear();
    };
    for (qint64 offset = 0; offset < size; offset += chunk) {
        const qint64 length = std::min(chunk, size - offset);
        std::vector<std::vector<Open>> next;
        for (std::vector<Open> &set : sets) {
            if (set.size() < 2) {
                closeAll(set);
                continue;
            }
            std::vector<std::vector<Open>> parts;
            for (Open &o : set) {
                if (!readFully(o.fd, o.buffer.data(), length, offset)) {
                    close(o.fd);
                    continue;
                }
                auto same = std::find_if(parts.begin(), parts.end(), [&](const std::vector<Open> &p) {
                    return std::memcmp(p.front().buffer.data(), o.buffer.data(), size_t(length)) == 0;
                });
                if (same == parts.end())
                    parts.emplace_back().push_back(std::move(o));
                else
                    same->push_back(std::move(o));
            }
            for (auto &p : parts)
                next.push_back(std::move(p));
        }
        sets = std::move(next);
    }
    std::vector<Set> out;
    for (std::vector<Open> &set : sets) {
        if (set.size() >= 2) {
            Set same;
            for (const Open &o : set)
                same.push_back(o.file);
            out.push_back(std::move(same));
        }
        closeAll(set);
    }
    return out;
}

// Reads the first `length` bytes of a file and feeds them to `sink`, or
// fails when the file is no longer the one listed or cannot be read that far:
// a file read only in part must never match another.
template <typename Sink>
bool readHead(const Candidate &c, qint64 length, std::vector<char> &buffer, Sink &&sink)
{
    const int fd = openListed(c);
    if (fd < 0)
        return false;
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = read(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), length - done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sink(buffer.data(), n);
        done += n;
    }
    close(fd);
    return done == length;
}

// The first bytes themselves: same-size files that differ early part here,
// before whole contents are read.
constexpr qint64 prefixBytes = 4096;

std::optional<QByteArray> prefix(const Candidate &c, std::vector<char> &buffer)
{
    QByteArray bytes;
    if (!readHead(c, std::min(c.size, prefixBytes), buffer,
                  [&](const char *data, qint64 n) { bytes.append(data, n); }))
        return std::nullopt;
    return bytes;
}

// Splits files by their key into the sets of two or more; files without a
// key (unreadable) drop out. First-seen order is kept.
std::vector<Set> split(const Set &files, const std::vector<std::optional<QByteArray>> &keys)
{
    std::map<QByteArray, Set> byKey;
    std::vector<QByteArray> order;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!keys[i])
            continue;
        auto [it, fresh] = byKey.try_emplace(*keys[i]);
        if (fresh)
            order.push_back(*keys[i]);
        it->second.push_back(files[i]);
    }
    std::vector<Set> sets;
    for (const QByteArray &k : order)
        if (byKey[k].size() >= 2)
            sets.push_back(std::move(byKey[k]));
    return sets;
}

// The comparison of every candidate size, spread over a few threads by file:
// sizes are taken up in order (their progress text goes out then), and each
// size's next pass jumps the queue so sizes finish roughly in order too.
class Comparison
{
public:
    enum class Pass { Prefix, Full };

    struct Size
    {
        int number = 0;
        qint64 size = 0;
        Pass pass = Pass::Prefix;
        std::vector<Set> sets;                 // the sets this pass splits
        Set files;                             // the files of this pass, flat
        std::vector<std::optional<QByteArray>> keys;
        std::vector<size_t> setStarts;         // where each set starts in `files`
        std::vector<std::vector<Set>> compared; // the full pass, one entry per set
        std::atomic<size_t> left{0};
        std::vector<Set> groups;               // the result
    };

    Comparison(std::vector<std::unique_ptr<Size>> &sizes, const Progress &progress)
        : m_sizes(sizes), m_progress(progress)
    {
        for (auto &s : m_sizes)
            start(*s, std::move(s->sets), Pass::Prefix);
        for (auto &s : m_sizes)
            for (size_t i = 0; i < s->files.size(); ++i)
                m_queue.push_back({s.get(), i});
    }

    void run(int threads)
    {
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i)
            helpers.emplace_back([this] { work(); });
        work();
        for (auto &t : helpers)
            t.join();
    }

private:
    struct Job
    {
        Size *size;
        size_t file;
    };

    static void start(Size &s, std::vector<Set> sets, Pass pass)
    {
        s.pass = pass;
        s.sets = std::move(sets);
        s.files.clear();
        s.setStarts.clear();
        for (const Set &set : s.sets) {
            s.setStarts.push_back(s.files.size());
            s.files.insert(s.files.end(), set.begin(), set.end());
        }
        s.keys.assign(s.files.size(), std::nullopt);
        // The full pass takes each set whole: one job per set.
        s.compared.assign(pass == Pass::Full ? s.sets.size() : 0, {});
        s.left = pass == Pass::Full ? s.sets.size() : s.files.size();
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
        std::vector<char> buffer(static_cast<size_t>(prefixBytes));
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
            if (s.pass == Pass::Prefix)
                announce(s);
            switch (s.pass) {
            case Pass::Prefix:
                s.keys[job.file] = prefix(*s.files[job.file], buffer);
                break;
            case Pass::Full:
                s.compared[job.file] = sameContent(s.sets[job.file]);
                break;
            }
            if (s.left.fetch_sub(1) == 1)
                advance(s);
        }
    }

    // The last file of a pass is done: split its sets and queue the next pass.
    void advance(Size &s)
    {
        std::vector<Set> next;
        for (std::vector<Set> &sets : s.compared)
            for (Set &set : sets)
                next.push_back(std::move(set));
        for (size_t i = 0; s.pass != Pass::Full && i < s.sets.size(); ++i) {
            const size_t from = s.setStarts[i];
            const size_t to = from + s.sets[i].size();
            const Set files(s.files.begin() + long(from), s.files.begin() + long(to));
            const std::vector<std::optional<QByteArray>> keys(s.keys.begin() + long(from), s.keys.begin() + long(to));
            for (Set &set : split(files, keys))
                next.push_back(std::move(set));
        }
        const bool done = next.empty() || s.pass == Pass::Full || s.size <= prefixBytes;
        std::lock_guard lock(m_mutex);
        if (done) {
            s.groups = std::move(next);
            if (--m_open == 0)
                m_wake.notify_all();
            return;
        }
        start(s, std::move(next), Pass::Full);
        for (size_t i = s.left; i-- > 0;)
            m_queue.push_front({&s, i});
        m_wake.notify_all();
    }

    std::vector<std::unique_ptr<Size>> &m_sizes;
    const Progress &m_progress;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    size_t m_open = m_sizes.size();
    std::mutex m_announceMutex;
    int m_announced = 0;
};

QString userDir(const QString &home, const QString &config, const char *key, const char *fallback)
{
    const QRegularExpression line(QStringLiteral("^XDG_%1_DIR=\"([^\"]*)\"$").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(config);
    if (m.hasMatch()) {
        QString dir = m.captured(1);
        dir.replace(QLatin1String("$HOME"), home);
        // A folder turned off in the desktop's settings points at home itself.
        dir = QDir::cleanPath(dir);
        if (QDir::isAbsolutePath(dir) && dir != QDir::cleanPath(home))
            return dir;
    }
    return home + QLatin1Char('/') + QLatin1String(fallback);
}

} // namespace

QStringList defaultRoots()
{
    const QString home = Locations::home();
    // Read at start: only a small regular file, never a FIFO left in its place.
    constexpr qint64 maxConfigSize = 64 << 10;
    const QString config = QString::fromUtf8(
        RegularFile::read(home + QStringLiteral("/.config/user-dirs.dirs"), maxConfigSize, RegularFile::Links::Follow)
            .bytes);
    return {userDir(home, config, "DESKTOP", "Desktop"),     userDir(home, config, "DOCUMENTS", "Documents"),
            userDir(home, config, "DOWNLOAD", "Downloads"),  userDir(home, config, "PICTURES", "Pictures"),
            userDir(home, config, "VIDEOS", "Movies"),       userDir(home, config, "MUSIC", "Music")};
}

QList<DupGroup> find(const QStringList &roots, qint64 minSize, const Progress &progress)
{
    const std::string home = QFile::encodeName(Locations::home()).toStdString();
    std::vector<Candidate> all;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const QString &root : roots) {
        progress(QStringLiteral("Listando %1…").arg(QFileInfo(root).fileName()));
        Lister lister(minSize, home);
        ParallelWalk walker(lister, STATX_SIZE | STATX_INO | STATX_BTIME);
        walker.addRoot(QFile::encodeName(root), nullptr);
        walker.run();
        // Folders are listed in parallel; path order makes "first found" stable.
        std::vector<Candidate> found = lister.take();
        std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.path < b.path; });
        for (Candidate &c : found) {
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
    Comparison(sizes, progress).run(std::max(1, QThread::idealThreadCount()));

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
                group.files.append({QFile::decodeName(path), c->created, path});
            }
            groups.append(std::move(group));
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DupGroup &a, const DupGroup &b) { return a.wasted() > b.wasted(); });
    return groups;
}

} // namespace DuplicateFinder
