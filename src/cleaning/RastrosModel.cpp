#include "RastrosModel.h"

RastrosModel::RastrosModel(QObject *parent) : QObject(parent) {}

void RastrosModel::setDias(int dias)
{
    if (dias == m_dias)
        return;
    m_dias = dias;
    emit diasChanged();
}

ActivityReport RastrosModel::activityReport() const
{
    ActivityReport r;
    if (m_fase == Fase::Limpando)
        r = ActivityReport::removing();
    else if (m_fase == Fase::Procurando)
        r = ActivityReport::searching(QStringLiteral("Seguindo os rastros"));
    if (m_fase == Fase::Feito)
        r.freed = m_liberado;
    return r;
}
