/*
 * Presents the owner's categories as a flat list without keeping a copy: a row is a position in
 * the owner's category list, and data() reads the owner at each request. Views therefore learn of
 * a change only when rowChanged() or allRowsChanged() is called after it.
 */
#include "CategoryListModel.h"

#include "CleanupModel.h"
#include "JunkItemListModel.h"

CategoryListModel::CategoryListModel(CleanupModel *owner) : QAbstractListModel(owner), m_owner(owner) {}

int CategoryListModel::count() const
{
    return int(m_owner->categories().size());
}

void CategoryListModel::rowChanged(int row)
{
    const QModelIndex i = index(row);
    // Only the roles that follow scanning and ticking are named; a view is not told to read the
    // texts or the item list again.
    emit dataChanged(i, i, {ScannedRole, ItemCountRole, SelectedTotalRole, OnRole, LeftOutRole});
}

void CategoryListModel::allRowsChanged()
{
    // With no rows, index(0) and index(-1) would be invalid and the signal would carry no real
    // range.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {ScannedRole, ItemCountRole, SelectedTotalRole, OnRole, LeftOutRole});
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    // Checked first because at() requires a row within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CleanupCategory &c = m_owner->categories().at(index.row());
    switch (role) {
    case CategoryIdRole:
        return c.id;
    case Qt::DisplayRole:
    case NameRole:
        return c.name;
    case DetailRole:
        return c.detail;
    case SymbolRole:
        return c.symbol;
    case ScannedRole:
        return m_owner->results().contains(c.id);
    case ItemCountRole:
        // A category without results counts 0, just like one scanned and found empty; ScannedRole
        // tells them apart.
        return int(m_owner->results().value(c.id).size());
    case SelectedTotalRole:
        return m_owner->selectedTotal(c);
    case OnRole:
        return m_owner->isCategoryOn(c);
    case ItemsRole:
        return QVariant::fromValue(m_owner->items(c.id));
    case LeftOutRole:
        return m_owner->leftOut(c.id).join(QLatin1Char('\n'));
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {
        {CategoryIdRole, "categoryId"},
        {NameRole, "name"},
        {DetailRole, "detail"},
        {SymbolRole, "symbol"},
        {ScannedRole, "scanned"},
        {ItemCountRole, "itemCount"},
        {SelectedTotalRole, "selectedTotal"},
        {OnRole, "on"},
        {ItemsRole, "items"},
        {LeftOutRole, "leftOut"},
    };
}
