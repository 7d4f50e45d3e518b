/*
 * Presents the large files to a view as a flat list. The files are held here, but marks and
 * refusal reasons are read on demand through pointers handed to `reset`, so those containers must
 * outlive their use here. Nothing watches them: after changing one, its owner calls `marksChanged`
 * or `reasonsChanged` to make the view read again.
 */
#include "BigFileList.h"

#include "TrashJob.h"

#include <QFileInfo>

BigFileList::BigFileList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int BigFileList::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant BigFileList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BigFile &f = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return QFileInfo(f.url).fileName();
    case UrlRole:
        return f.url;
    case SizeRole:
        return f.size;
    case LastOpenedRole:
        return f.lastOpened ? QVariant(*f.lastOpened) : QVariant();
    case MarkedRole:
        return m_marked && m_marked->contains(f.id());
    case IdRole:
        return f.id();
    case LocationRole:
        return NativePath::url(f.nativePath());
    case ReasonRole:
        // A reason from the last move takes precedence over the one known from ownership.
        if (m_refused && m_refused->contains(f.id()))
            return m_refused->value(f.id());
        return TrashJob::ownershipText(f.ownership);
    case TickableRole:
        return f.ownership == Ownership::Found::Nothing;
    default:
        return {};
    }
}

QHash<int, QByteArray> BigFileList::roleNames() const
{
    return {{UrlRole, "url"}, {NameRole, "name"}, {SizeRole, "size"},
            {LastOpenedRole, "lastOpened"}, {MarkedRole, "marked"}, {IdRole, "fileId"},
            {LocationRole, "location"}, {ReasonRole, "reason"}, {TickableRole, "tickable"}};
}

void BigFileList::reset(QList<BigFile> files, const QSet<QString> *marked, const QHash<QString, QString> *refused)
{
    // Compared before the move below replaces the old list.
    const bool countMoved = files.size() != m_files.size();
    beginResetModel();
    m_files = std::move(files);
    m_marked = marked;
    m_refused = refused;
    endResetModel();
    if (countMoved)
        emit countChanged();
}

void BigFileList::removePaths(const QSet<QString> &gone)
{
    const qsizetype before = m_files.size();
    // From the end, so earlier rows keep their numbers while we go.
    int row = int(m_files.size()) - 1;
    while (row >= 0) {
        if (!gone.contains(m_files.at(row).id())) {
            --row;
            continue;
        }
        // Widens the run upwards to its first row. With rows 1, 2 and 4 gone, row 4 is removed
        // first, then 1 and 2 together. Each removal must sit between its begin and end calls for
        // views to stay in step.
        int first = row;
        while (first > 0 && gone.contains(m_files.at(first - 1).id()))
            --first;
        beginRemoveRows({}, first, row);
        m_files.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    if (m_files.size() != before)
        emit countChanged();
}

void BigFileList::reasonsChanged(const QSet<QString> &paths)
{
    for (int row = 0; row < m_files.size(); ++row) {
        if (paths.contains(m_files.at(row).id())) {
            const QModelIndex i = index(row);
            // Naming the roles spares the view from reading the others again.
            emit dataChanged(i, i, {MarkedRole, ReasonRole});
        }
    }
}

void BigFileList::marksChanged(const QSet<QString> &paths)
{
    if (paths.isEmpty())
        return;
    for (int row = 0; row < m_files.size(); ++row) {
        if (paths.contains(m_files.at(row).id())) {
            const QModelIndex i = index(row);
            emit dataChanged(i, i, {MarkedRole});
        }
    }
}
