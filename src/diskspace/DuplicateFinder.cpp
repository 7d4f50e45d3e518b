#include "DuplicateFinder.h"

#include "CandidateCheck.h"
#include "ContentCompare.h"
#include "DuplicateComparison.h"
#include "FileDescriptor.h"
#include "Locations.h"
#include "Package.h"
#include "ParallelWalk.h"
#include "TreeWalk.h"
#include "Scanner.h"
#include "UserDirs.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <tuple>
#include <vector>

namespace DuplicateFinder {

namespace {

// Each folder's files gather in its own list, handed in under the lock once
// the folder is done, not once per file, and joined once at the end.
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
        std::string path;
        path.reserve(dir.path.size() + 1 + std::strlen(name));
        path = dir.path;
        if (path.back() != '/')
            path += '/';
        path += name;
        Candidate c{std::move(path), qint64(st.stx_size), TreeWalk::device(st), st.stx_ino, std::nullopt,
                    TreeWalk::allocated(st), timespec{st.stx_mtime.tv_sec, long(st.stx_mtime.tv_nsec)}, nullptr};
        if (st.stx_mask & STATX_BTIME)
            c.created = qint64(st.stx_btime.tv_sec) * 1000 + st.stx_btime.tv_nsec / 1'000'000;
        static_cast<Found *>(dir.state)->push_back(std::move(c));
    }

    void finished(ParallelWalk::Dir &dir) override
    {
        std::unique_ptr<Found> found(static_cast<Found *>(dir.state));
        if (found->empty())
            return;
        // Kept for the whole search: without the room its growth left.
        found->shrink_to_fit();
        std::lock_guard lock(m_mutex);
        m_folders.push_back(std::move(found));
    }

    // Each folder's list, in no particular order.
    std::vector<std::unique_ptr<Found>> take() { return std::move(m_folders); }

private:
    const qint64 m_minSize;
    const std::string m_home;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Found>> m_folders;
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
    // Files stay in their folders' lists, where the walk left them.
    std::vector<std::unique_ptr<Lister::Found>> listed;
    std::vector<const Candidate *> all;
    std::vector<SearchRoot> searchedRoots;
    searchedRoots.reserve(size_t(roots.size()));
    std::vector<FileDescriptor> rootFolders;
    for (const QString &root : roots) {
        progress(QStringLiteral("Listando %1…").arg(QFileInfo(root).fileName()));
        const QByteArray rootPath = QFile::encodeName(root);
        const SearchRoot &searched = searchedRoots.emplace_back(SearchRoot::stamp(rootPath));
        Lister lister(minSize, home);
        ParallelWalk walker(lister, STATX_SIZE | STATX_INO | STATX_BTIME | STATX_BLOCKS | STATX_MTIME);
        walker.addRoot(rootPath, new Lister::Found);
        walker.run();
        // Files are opened from the folder searched, while it is still the
        // one the search stamped: a shorter way than the whole path, on which
        // the kernel refuses links.
        FileDescriptor folder(TreeWalk::openPath(rootPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
        struct statx st {};
        if (folder && (!searched.identity || statx(folder.get(), "", AT_EMPTY_PATH, STATX_INO, &st) != 0
                       || FileIdentity{TreeWalk::device(st), st.stx_ino} != *searched.identity))
            folder.reset();
        const size_t below = size_t(rootPath.size()) + (rootPath.endsWith('/') ? 0 : 1);
        // Folders are listed in parallel; path order makes "first found"
        // stable.
        std::vector<Candidate *> found;
        for (std::unique_ptr<Lister::Found> &list : lister.take()) {
            for (Candidate &c : *list)
                found.push_back(&c);
            listed.push_back(std::move(list));
        }
        std::sort(found.begin(), found.end(), [](const Candidate *a, const Candidate *b) { return a->path < b->path; });
        all.reserve(all.size() + found.size());
        for (Candidate *file : found) {
            Candidate &c = *file;
            c.root = &searched;
            c.rootFd = folder.get();
            c.below = below;
            // A placeholder whose data is elsewhere cannot be compared.
            if (Scanner::isDataless(QFile::decodeName(QByteArray::fromRawData(c.path.data(), qsizetype(c.path.size())))))
                continue;
            all.push_back(&c);
        }
        rootFolders.push_back(std::move(folder));
    }

    // A file reached twice (a hard link, overlapping roots) counts once:
    // the first found stays. Sorted by identity, not a table: no allocation
    // per file.
    {
        std::vector<std::pair<FileIdentity, size_t>> byIdentity;
        byIdentity.reserve(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            byIdentity.push_back({FileIdentity{all[i]->dev, all[i]->ino}, i});
        std::sort(byIdentity.begin(), byIdentity.end(), [](const auto &a, const auto &b) {
            return std::tie(a.first.dev, a.first.ino, a.second) < std::tie(b.first.dev, b.first.ino, b.second);
        });
        for (size_t i = 1; i < byIdentity.size(); ++i)
            if (byIdentity[i].first == byIdentity[i - 1].first)
                all[byIdentity[i].second] = nullptr;
        std::erase(all, nullptr);
    }

    // Largest size first, each size's files in the order found; a size of
    // one file compares with nothing. Sorted, not a table: no allocation per
    // size left out.
    std::stable_sort(all.begin(), all.end(), [](const Candidate *a, const Candidate *b) { return a->size > b->size; });
    std::vector<std::unique_ptr<Comparison::Size>> sizes;
    for (auto from = all.begin(); from != all.end();) {
        const auto to = std::find_if(from, all.end(), [&](const Candidate *c) { return c->size != (*from)->size; });
        if (to - from >= 2) {
            auto s = std::make_unique<Comparison::Size>();
            s->number = int(sizes.size()) + 1;
            s->size = (*from)->size;
            s->sets.emplace_back(from, to);
            sizes.push_back(std::move(s));
        }
        from = to;
    }
    all = {};
    Comparison(sizes, progress, std::max(1, QThread::idealThreadCount())).run();

    QList<DupGroup> groups;
    for (std::unique_ptr<Comparison::Size> &s : sizes) {
        for (Set &same : s->groups) {
            std::stable_sort(same.begin(), same.end(), [](const Candidate *a, const Candidate *b) {
                return a->created && (!b->created || *a->created < *b->created);
            });
            DupGroup group;
            group.size = s->size;
            group.files.reserve(qsizetype(same.size()));
            for (const Candidate *c : same) {
                const QByteArray path = QByteArray::fromStdString(c->path);
                std::optional<QDateTime> created;
                // An instant: a date in local time reads the time zone's
                // file again for every copy.
                if (c->created)
                    created = QDateTime::fromMSecsSinceEpoch(*c->created, Qt::UTC);
                // Only a copy grouped is asked its owner and its folder:
                // the search keeps no more of each file it lists.
                struct statx owner {};
                const bool known = TreeWalk::status(path, owner, STATX_UID);
                const bool theirs = known && Ownership::thirdAccounts(owner.stx_uid, getuid());
                const FileDescriptor folder(TreeWalk::openPath(
                    path.left(std::max<qsizetype>(1, path.lastIndexOf('/'))).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                const Ownership::Found ownership = theirs ? Ownership::Found::OtherAccount
                    : !folder || Ownership::holderOthersMayWrite(folder.get(), getuid()) ? Ownership::Found::OthersMayWrite
                                                                                         : Ownership::Found::Nothing;
                group.files.append({QFile::decodeName(path), created, path, c->allocated, *c->root,
                                    FileIdentity{c->dev, c->ino},
                                    ItemIdentity{c->dev, c->ino, S_IFREG, off_t(c->size), c->modified},
                                    ownership,
                                    known && owner.stx_uid == getuid()});
            }
            groups.append(std::move(group));
        }
        // Its passes' lists are done with: the groups grow as they go.
        s.reset();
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
                                  {}, &file.root, fd.get()};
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
