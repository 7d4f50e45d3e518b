/*
 * Presents one category's findings as rows and looks up each tick in a set that belongs to the
 * owner. Changes to that set go unnoticed here, so the owner changes it first and then calls
 * selectionChanged or selectionChangedAll to make views read SelectedRole again. setItems replaces
 * all rows and rebuilds the id-to-row index that selectionChanged relies on.
 */
#include "JunkItemListModel.h"

#include "NativePath.h"
#include "JunkScanner.h"

#include <QFileInfo>

JunkItemListModel::JunkItemListModel(const QSet<QUuid> *deselected, QObject *parent)
    : QAbstractListModel(parent), m_deselected(deselected)
{
}

void JunkItemListModel::setItems(const QList<JunkItem> &items)
{
    // A reset makes views discard their state and rebuild, so an equal list is passed over.
    if (items == m_items)
        return;
    // Compared before m_items is overwritten; the signal waits until the reset has ended, so
    // listeners read the finished list.
    const bool countChanges = items.size() != m_items.size();
    beginResetModel();
    m_items = items;
    m_rows.clear();
    m_rows.reserve(m_items.size());
    for (int i = 0; i < m_items.size(); ++i)
        m_rows.insert(m_items[i].id, i);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void JunkItemListModel::selectionChanged(const QUuid &id)
{
    const auto it = m_rows.constFind(id);
    // An id that is not among these rows is ignored.
    if (it == m_rows.constEnd())
        return;
    const QModelIndex i = index(*it);
    emit dataChanged(i, i, {SelectedRole});
}

void JunkItemListModel::selectionChangedAll()
{
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {SelectedRole});
}

int JunkItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant JunkItemListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const JunkItem &item = m_items[index.row()];
    switch (role) {
    case IdRole:
        return item.idText();
    case UrlRole:
        return NativePath::url(item.nativePath());
    case Qt::DisplayRole:
    case NameRole:
        return QFileInfo(item.url).fileName();
    case SizeRole:
        return item.size;
    case SelectedRole:
        return !m_deselected->contains(item.id);
    case ReasonRole:
        return JunkScanner::refusal(item);
    default:
        return {};
    }
}

QHash<int, QByteArray> JunkItemListModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {UrlRole, "url"},
        {NameRole, "name"},
        {SizeRole, "size"},
        {SelectedRole, "selected"},
        {ReasonRole, "reason"},
    };
}
