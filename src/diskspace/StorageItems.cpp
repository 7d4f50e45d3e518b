#include "StorageItems.h"

#include "Treemap.h"

#include <QSet>

namespace {

// Past this many single-row moves in one change, the rows start over: only a
// reordering of the whole folder asks for more, and views redo it as cheaply.
constexpr int maxMoves = 16;

} // namespace

StorageItems::StorageItems(int limit, QObject *parent)
    : QAbstractListModel(parent)
    , m_limit(limit)
{
}

void StorageItems::setFolder(StorageNode *folder)
{
    if (folder == m_folder && (folder || m_rows.isEmpty()))
        return;
    disconnect(m_childrenConnection);
    const int before = count();
    beginResetModel();
    m_folder = folder;
    m_rows.clear();
    if (folder) {
        m_rows = folder->children();
        if (m_limit > 0 && m_rows.size() > m_limit)
            m_rows.resize(m_limit);
        m_childrenConnection = connect(folder, &StorageNode::childrenChanged, this, &StorageItems::sync);
    }
    m_blocks.clear();
    endResetModel();
    watchSizes();
    relayout();
    if (count() != before)
        emit countChanged();
}

void StorageItems::setLayoutSize(const QSizeF &size)
{
    if (size == m_layoutSize)
        return;
    m_layoutSize = size;
    emit layoutSizeChanged();
    watchSizes();
    relayout();
}

int StorageItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant StorageItems::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case NodeRole:
        return QVariant::fromValue(m_rows[index.row()]);
    case AreaRole:
        return m_blocks.value(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> StorageItems::roleNames() const
{
    return {{NodeRole, "node"}, {AreaRole, "area"}};
}

void StorageItems::sync()
{
    QList<StorageNode *> target = m_folder ? m_folder->children() : QList<StorageNode *>();
    if (m_limit > 0 && target.size() > m_limit)
        target.resize(m_limit);
    const int before = count();

    // Rows whose node left, in runs from the end.
    const QSet<StorageNode *> wanted(target.cbegin(), target.cend());
    for (qsizetype last = m_rows.size() - 1; last >= 0;) {
        if (wanted.contains(m_rows[last])) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !wanted.contains(m_rows[first - 1]))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Then new nodes in runs, and the few that changed places.
    const QSet<StorageNode *> present(m_rows.cbegin(), m_rows.cend());
    int moves = 0;
    for (qsizetype i = 0; i < target.size();) {
        if (i < m_rows.size() && m_rows[i] == target[i]) {
            ++i;
            continue;
        }
        if (!present.contains(target[i])) {
            qsizetype end = i + 1;
            while (end < target.size() && !present.contains(target[end]))
                ++end;
            beginInsertRows({}, int(i), int(end - 1));
            m_rows.insert(i, end - i, nullptr);
            std::copy(target.cbegin() + i, target.cbegin() + end, m_rows.begin() + i);
            endInsertRows();
            i = end;
            continue;
        }
        if (++moves > maxMoves) {
            beginResetModel();
            m_rows = target;
            endResetModel();
            break;
        }
        const qsizetype from = m_rows.indexOf(target[i], i + 1);
        beginMoveRows({}, int(from), int(from), {}, int(i));
        m_rows.move(from, i);
        endMoveRows();
        ++i;
    }

    watchSizes();
    relayout();
    if (count() != before)
        emit countChanged();
}

void StorageItems::watchSizes()
{
    for (const QMetaObject::Connection &c : std::as_const(m_sizeConnections))
        disconnect(c);
    m_sizeConnections.clear();
    if (m_layoutSize.isEmpty())
        return;
    // A block's area follows its size: a size that changes in place (the
    // folded files growing during a scan) lays the blocks out again, once
    // per turn of the event loop however many change.
    for (StorageNode *node : std::as_const(m_rows)) {
        m_sizeConnections.append(connect(node, &StorageNode::sizeChanged, this, [this] {
            if (m_relayoutQueued)
                return;
            m_relayoutQueued = true;
            QMetaObject::invokeMethod(this, &StorageItems::relayout, Qt::QueuedConnection);
        }));
    }
}

void StorageItems::relayout()
{
    m_relayoutQueued = false;
    if (m_layoutSize.isEmpty()) {
        m_blocks.clear();
        return;
    }
    QList<double> values;
    values.reserve(m_rows.size());
    for (const StorageNode *node : std::as_const(m_rows))
        values.append(double(node->size()));
    // Rows that moved keep their delegates, which must read their blocks
    // again even where the rectangles themselves did not change.
    m_blocks = Treemap::blocks(values, m_layoutSize);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {AreaRole});
}
