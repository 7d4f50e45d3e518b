#include "Scanner.h"

#include "TreeWalk.h"

#include <QFile>
#include <QSet>

namespace {

struct Identity {
    dev_t dev;
    ino_t ino;
    friend bool operator==(const Identity &, const Identity &) = default;
};

size_t qHash(const Identity &id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.dev), quint64(id.ino));
}

class Measure final : public TreeWalk::Visitor
{
public:
    bool visit(const TreeWalk::Entry &e) override
    {
        if (TreeWalk::isDirectory(e.st))
            return true;
        // Only files with other names can be met twice; the rest need no record.
        if (e.st.stx_nlink > 1 && !insertOnce(Identity{TreeWalk::device(e.st), e.st.stx_ino}))
            return false;
        total += TreeWalk::allocated(e.st);
        return false;
    }

    qint64 total = 0;

private:
    bool insertOnce(const Identity &id)
    {
        const qsizetype before = m_seen.size();
        m_seen.insert(id);
        return m_seen.size() != before;
    }

    QSet<Identity> m_seen;
};

} // namespace

namespace Scanner {

qint64 allocatedSize(const QByteArray &path)
{
    if (path.isEmpty())
        return 0;
    struct statx st;
    if (!TreeWalk::status(path, st, STATX_BLOCKS) || TreeWalk::isLink(st))
        return 0;
    if (!TreeWalk::isDirectory(st))
        return TreeWalk::allocated(st);
    Measure measure;
    TreeWalk(measure, {STATX_BLOCKS | STATX_NLINK}).run(path);
    return measure.total;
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
