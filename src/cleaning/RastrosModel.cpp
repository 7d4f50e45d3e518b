#include "RastrosModel.h"

RastrosModel::RastrosModel(QObject *parent) : QObject(parent) {}

void RastrosModel::setDias(int dias)
{
    if (dias == m_dias)
        return;
    m_dias = dias;
    emit diasChanged();
}
