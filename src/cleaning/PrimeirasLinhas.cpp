#include "PrimeirasLinhas.h"

PrimeirasLinhas::PrimeirasLinhas(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void PrimeirasLinhas::setLimite(int limite)
{
    if (limite == m_limite)
        return;
    m_limite = limite;
    invalidateRowsFilter();
    emit limiteChanged();
}

bool PrimeirasLinhas::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return !sourceParent.isValid() && sourceRow < m_limite;
}
