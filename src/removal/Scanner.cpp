#include "Scanner.h"

#include "FileDescriptor.h"
#include "FileIdentity.h"
#include "TreeWalk.h"

#include <QFile>
#include <QSet>

namespace {

class Measure final : public TreeWalk::Visitor
{
public:
    explicit Measure(std::vector<Scanner::Linked> *linked) : m_linked(linked) {}

    bool visit(const TreeWalk::Entry &e) override
    {
        if (TreeWalk::isDirectory(e.st))
            return true;
        // Only files with other names can be met twice; the rest need no record.
        if (e.st.stx_nlink > 1) {
            const FileIdentity id{TreeWalk::device(e.st), e.st.stx_ino};
            if (!insertOnce(id))
                return false;
            if (m_linked)
                m_linked->push_back({id.dev, id.ino, TreeWalk::allocated(e.st)});
        }
        total += TreeWalk::allocated(e.st);
        return false;
    }

    void leave(int, const char *, bool opened) override { whole = whole && opened; }
    void unreadable(int, const char *) override { whole = false; }

    qint64 total = 0;
    bool whole = true; // every folder in it could be listed, every entry looked at

private:
    bool insertOnce(const FileIdentity &id)
    {
        const qsizetype before = m_seen.size();
        m_seen.insert(id);
        return m_seen.size() != before;
    }

    QSet<FileIdentity> m_seen;
    std::vector<Scanner::Linked> *m_linked;
};

// The entry `name` of the open folder `folderFd`, never followed. `whole`,
// when given, is set to whether all of it could be read.
qint64 measureAt(int folderFd, const char *name, std::vector<Scanner::Linked> *linked,
                 std::optional<ItemIdentity> *seen = nullptr, bool *whole = nullptr)
{
    bool read = false;
    const qint64 bytes = [&]() -> qint64 {
        struct statx st;
        if (statx(folderFd, name, TreeWalk::statFlags,
                  STATX_BLOCKS | STATX_NLINK | STATX_INO | STATX_TYPE | STATX_SIZE | STATX_MTIME, &st) != 0)
            return 0;
        if (seen)
            *seen = ItemIdentity::of(st);
        read = true;
        if (TreeWalk::isLink(st))
            return 0;
        if (!TreeWalk::isDirectory(st)) {
            if (linked && st.stx_nlink > 1)
                linked->push_back({TreeWalk::device(st), st.stx_ino, TreeWalk::allocated(st)});
            return TreeWalk::allocated(st);
        }
        const int fd = openat(folderFd, name, TreeWalk::openFlags);
        Measure m(linked);
        read = fd >= 0 && TreeWalk(m, {STATX_BLOCKS | STATX_NLINK}).run(fd) && m.whole;
        return m.total;
    }();
    if (whole)
        *whole = read;
    return bytes;
}

// A path's item, its folder opened as the path leads (one longer than the
// system's limit too).
qint64 measure(QByteArray path, std::vector<Scanner::Linked> *linked, std::optional<ItemIdentity> *seen = nullptr,
               bool *whole = nullptr)
{
    if (whole)
        *whole = false;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return 0;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return measureAt(AT_FDCWD, path.constData(), linked, seen, whole);
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const FileDescriptor fd(TreeWalk::openPath(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return 0;
    return measureAt(fd.get(), path.constData() + slash + 1, linked, seen, whole);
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
                     bool *whole)
{
    return measure(path, linked, &seen, whole);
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
