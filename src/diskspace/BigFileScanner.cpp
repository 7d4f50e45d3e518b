/*
 * Finds the large files under a folder and returns them largest first. `scan` runs a parallel walk
 * that hands each entry to `Finder`, which filters it and collects matches under a lock; the
 * matches are then sorted and completed with their last-used dates. Results may be taken only once
 * the walk has ended.
 */
#include "BigFileScanner.h"

#include "LastUsed.h"
#include "Locations.h"
#include "Package.h"
#include "ParallelWalk.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace BigFileScanner {

namespace {

struct Found
{
    std::string path;
    qint64 size;
    std::optional<QDateTime> accessed;
    ItemIdentity seen;
    Ownership::Found ownership; // a third account's, or in a folder another account may write in
};

class Finder final : public ParallelWalk::Visitor
{
public:
    explicit Finder(qint64 minSize) : m_minSize(minSize) {}

    void entry(ParallelWalk &walker, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
    {
        // A hidden folder is not descended into, so its whole contents are left out too.
        if (name[0] == '.')
            return;
        if (TreeWalk::isDirectory(st)) {
            // "Library" is skipped only at depth 0; a folder of that name further down is
            // searched.
            if ((dir.depth == 0 && std::strcmp(name, "Library") == 0) || Package::matches(name))
                return;
            walker.descend(dir, name, nullptr);
            return;
        }
        // Measured by allocated space, so a sparse file with a large nominal size can fall below
        // the limit.
        if (!TreeWalk::isRegular(st) || TreeWalk::allocated(st) < m_minSize)
            return;
        std::string path = dir.path;
        if (path.back() != '/')
            path += '/';
        path += name;
        std::optional<QDateTime> accessed;
        // A file system may not report access times; the date then stays empty rather than 1970.
        if (st.stx_mask & STATX_ATIME)
            accessed = QDateTime::fromMSecsSinceEpoch(st.stx_atime.tv_sec * 1000 + st.stx_atime.tv_nsec / 1000000);
        // Another account's ownership is tested first and wins when both reasons apply.
        const Ownership::Found ownership = Ownership::thirdAccounts(st.stx_uid, m_user) ? Ownership::Found::OtherAccount
            : Ownership::holderOthersMayWrite(dir.fd, m_user)                            ? Ownership::Found::OthersMayWrite
                                                                                          : Ownership::Found::Nothing;
        std::lock_guard lock(m_mutex);
        m_found.push_back({std::move(path), TreeWalk::allocated(st), accessed, ItemIdentity::of(st), ownership});
    }

    void finished(ParallelWalk::Dir &) override {}

    // Takes no lock and empties the list, so call it once, after `run` has returned.
    std::vector<Found> take() { return std::move(m_found); }

private:
    const qint64 m_minSize;
    const uid_t m_user = getuid();
    std::mutex m_mutex;
    std::vector<Found> m_found;
};

} // namespace

QList<BigFile> scan(qint64 minSize, const QString &home)
{
    Finder finder(minSize);
    // Asks for the fields that `Finder` and the identity need; reading a further one means adding
    // its flag here.
    ParallelWalk walker(finder, STATX_BLOCKS | STATX_ATIME | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_UID);
    const SearchRoot root = SearchRoot::stamp(QFile::encodeName(home));
    walker.addRoot(QFile::encodeName(home), nullptr);
    walker.run();
    std::vector<Found> found = finder.take();
    // Parallel finds arrive in varying order; the path breaks ties so that equal sizes keep a
    // fixed order.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.size != b.size ? a.size > b.size : a.path < b.path;
    });
    const LastUsed::Reader lastUsed;
    QList<BigFile> files;
    files.reserve(qsizetype(found.size()));
    for (Found &f : found) {
        BigFile file;
        file.path = QByteArray::fromStdString(f.path);
        file.url = QFile::decodeName(file.path);
        file.root = root;
        file.size = f.size;
        file.seen = f.seen;
        file.ownership = f.ownership;
        file.lastOpened = lastUsed.date(file.url);
        // The access time only stands in when no last-used date is known.
        if (!file.lastOpened)
            file.lastOpened = f.accessed;
        files.append(std::move(file));
    }
    return files;
}

QList<BigFile> scan(qint64 minSize)
{
    return scan(minSize, Locations::home());
}

} // namespace BigFileScanner
