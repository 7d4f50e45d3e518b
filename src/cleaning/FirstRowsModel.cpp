/*
 * Lets through the top-level rows numbered below m_limit in the source model; with a limit of 2,
 * rows 0 and 1 pass.
 */
#include "FirstRowsModel.h"

FirstRowsModel::FirstRowsModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FirstRowsModel::setLimit(int limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    invalidateRowsFilter();
    emit limitChanged();
}

bool FirstRowsModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return !sourceParent.isValid() && sourceRow < m_limit;
}
