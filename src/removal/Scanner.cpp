#include "Scanner.h"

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

    qint64 total = 0;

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

qint64 measure(const QByteArray &path, std::vector<Scanner::Linked> *linked)
{
    if (path.isEmpty())
        return 0;
    struct statx st;
    if (!TreeWalk::status(path, st, STATX_BLOCKS | STATX_NLINK | STATX_INO) || TreeWalk::isLink(st))
        return 0;
    if (!TreeWalk::isDirectory(st)) {
        if (linked && st.stx_nlink > 1)
            linked->push_back({TreeWalk::device(st), st.stx_ino, TreeWalk::allocated(st)});
        return TreeWalk::allocated(st);
    }
    Measure m(linked);
    TreeWalk(m, {STATX_BLOCKS | STATX_NLINK}).run(path);
    return m.total;
}

} // namespace

namespace Scanner {

qint64 allocatedSize(const QByteArray &path)
{
    return measure(path, nullptr);
}

qint64 allocatedSize(const QByteArray &path, std::vector<Linked> &linked)
{
    return measure(path, &linked);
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
