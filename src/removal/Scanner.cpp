/*
 * Adds up the disk space of an item and what lies below it, and on the same walk can note files
 * with several names, the owners met and whether everything could be read. A path is first split
 * into its folder and its name, and the entry is then looked at from that open folder. A folder is
 * handed to TreeWalk, which reports to a Measure visitor, and the results come back through
 * optional pointers. The record of files already counted lasts for one call, so it does not join
 * separate measures.
 */
#include "Scanner.h"

#include "FileDescriptor.h"
#include "FileIdentity.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

class Measure final : public TreeWalk::Visitor
{
public:
    Measure(std::vector<Scanner::Linked> *linked, Ownership::Tally *owners) : m_linked(linked), m_owners(owners) {}

    bool visit(const TreeWalk::Entry &e) override
    {
        // Judged on the way; the measure goes on whatever it finds.
        if (m_owners)
            m_owners->meet(e.dirFd, e.name, e.st);
        if (TreeWalk::isDirectory(e.st))
            return true;
        if (TreeWalk::isLink(e.st))
            return false;
        // Only files with other names can be met twice; the rest need no record.
        if (e.st.stx_nlink > 1) {
            // For a 4096-byte file named twice in the tree, the first visit records it and adds
            // 4096, and the second finds the pair and adds nothing. The device is part of the pair
            // because inode numbers repeat between disks.
            const FileIdentity id{TreeWalk::device(e.st), e.st.stx_ino};
            if (!insertOnce(id))
                return false;
            if (m_linked)
                m_linked->push_back({id.dev, id.ino, TreeWalk::allocated(e.st)});
        }
        total += TreeWalk::allocated(e.st);
        return false;
    }

    void leave(int, const char *, bool opened) override
    {
        // One folder that did not open keeps this false to the end, whatever later folders report.
        whole = whole && opened;
        if (!opened && m_owners)
            m_owners->unlisted();
    }
    void unreadable(int, const char *) override
    {
        whole = false;
        if (m_owners)
            m_owners->unlisted();
    }

    qint64 total = 0;
    bool whole = true; // every folder in it could be listed, every entry looked at

private:
    bool insertOnce(const FileIdentity &id)
    {
        // The size is compared because QSet::insert does not say whether the value was new.
        const qsizetype before = m_seen.size();
        m_seen.insert(id);
        return m_seen.size() != before;
    }

    QSet<FileIdentity> m_seen;
    // Both pointers may be null, when the caller wants no list or no judging of owners, so each
    // use tests them.
    std::vector<Scanner::Linked> *m_linked;
    Ownership::Tally *m_owners;
};

// The entry `name` of the open folder `folderFd`, never followed. `whole`,
// when given, is set to whether all of it could be read; with `owners`, its
// entries' owners are judged on the way, and with `rootsFolder` too
// whether a folder of root's is in it.
qint64 measureAt(int folderFd, const char *name, std::vector<Scanner::Linked> *linked,
                 std::optional<ItemIdentity> *seen = nullptr, bool *whole = nullptr,
                 Ownership::Found *owners = nullptr, bool *rootsFolder = nullptr)
{
    std::optional<Ownership::Tally> tally;
    if (owners)
        tally.emplace(getuid());
    bool read = false;
    // A lambda, so that each early return inside it still reaches the lines below that fill the
    // caller's pointers.
    const qint64 bytes = [&]() -> qint64 {
        struct statx st;
        if (statx(folderFd, name, TreeWalk::statFlags,
                  STATX_BLOCKS | STATX_NLINK | STATX_INO | STATX_TYPE | STATX_SIZE | STATX_MTIME | Ownership::statFields, &st)
            != 0) {
            // An entry that is gone has no owner to judge; after another error its owners are
            // unknown, and the tally must hear of it.
            if (tally && errno != ENOENT)
                tally->unlisted();
            return 0;
        }
        if (seen)
            *seen = ItemIdentity::of(st);
        if (tally) {
            tally->meet(folderFd, name, st);
            tally->heldIn(folderFd);
        }
        // Looking at a link or a file is reading all of it; a folder replaces this with the result
        // of its walk.
        read = true;
        if (TreeWalk::isLink(st))
            return 0;
        if (!TreeWalk::isDirectory(st)) {
            // A lone file never passes through Measure, so its other names are noted here.
            if (linked && st.stx_nlink > 1)
                linked->push_back({TreeWalk::device(st), st.stx_ino, TreeWalk::allocated(st)});
            return TreeWalk::allocated(st);
        }
        const int fd = openat(folderFd, name, TreeWalk::openFlags);
        Measure m(linked, tally ? &*tally : nullptr);
        TreeWalk::Options options{STATX_BLOCKS | STATX_NLINK | (tally ? Ownership::statFields : 0u)};
        // Links add no bytes, so the walk is asked to report them only when their owners are to be
        // judged.
        options.reportLinks = tally.has_value();
        // A folder that does not open fails the first test, so no walk runs and the total stays 0.
        read = fd >= 0 && TreeWalk(m, options).run(fd) && m.whole;
        if (!read && tally)
            tally->unlisted();
        return m.total;
    }();
    if (whole)
        *whole = read;
    if (owners)
        *owners = tally->found();
    if (owners && rootsFolder)
        *rootsFolder = tally->rootsFolder();
    return bytes;
}

// A path's item, its folder opened as the path leads (one longer than the
// system's limit too).
qint64 measure(QByteArray path, std::vector<Scanner::Linked> *linked, std::optional<ItemIdentity> *seen = nullptr,
               bool *whole = nullptr, Ownership::Found *owners = nullptr, bool *rootsFolder = nullptr)
{
    // An empty path or a folder that does not open returns before measureAt() could set this.
    if (whole)
        *whole = false;
    // "/a/b//" becomes "/a/b"; otherwise the name after the last slash would be empty.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return 0;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return measureAt(AT_FDCWD, path.constData(), linked, seen, whole, owners, rootsFolder);
    // "/a/b" gives the folder "/a" and the name "b". For "/a" the slash is at 0 and left(0) would
    // be empty, so "/" is named outright.
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const FileDescriptor fd(TreeWalk::openPath(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return 0;
    return measureAt(fd.get(), path.constData() + slash + 1, linked, seen, whole, owners, rootsFolder);
}

} // namespace

namespace Scanner {

qint64 allocatedSize(const QByteArray &path)
{
    return measure(path, nullptr);
}

qint64 allocatedSizeAt(int folderFd, const QByteArray &name)
{
    return measureAt(folderFd, name.constData(), nullptr);
}

qint64 allocatedSize(const QByteArray &path, std::vector<Linked> &linked)
{
    return measure(path, &linked);
}

qint64 allocatedSize(const QByteArray &path, std::optional<ItemIdentity> &seen, std::vector<Linked> *linked,
                     bool *whole, Ownership::Found *owners, bool *rootsFolder)
{
    return measure(path, linked, &seen, whole, owners, rootsFolder);
}

qint64 allocatedSize(const QString &path)
{
    if (isDataless(path))
        return 0;
    return allocatedSize(QFile::encodeName(path));
}

bool isDataless(const QString &)
{
    return false;
}

} // namespace Scanner
