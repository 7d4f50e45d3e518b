/*
 * Keeps the onboarding's progress and tells the views when a value changes. The setters return
 * early on an equal value, which spares bindings needless work and stops a two-way binding from
 * looping; otherwise they store first and signal after, so a handler that reads back sees the new
 * value.
 */
#include "EstadoOnboarding.h"

#include <QMetaEnum>

EstadoOnboarding::EstadoOnboarding(QObject *parent)
    : QObject(parent)
{
}

void EstadoOnboarding::setFase(Fase fase)
{
    if (m_fase == fase)
        return;
    m_fase = fase;
    emit faseChanged();
}

void EstadoOnboarding::setModo(Modo modo)
{
    if (m_modo == modo)
        return;
    m_modo = modo;
    emit modoChanged();
}

void EstadoOnboarding::setGb(double gb)
{
    if (m_gb == gb)
        return;
    m_gb = gb;
    emit gbChanged();
}

void EstadoOnboarding::setUltimo(const QString &ultimo)
{
    if (m_ultimo == ultimo)
        return;
    m_ultimo = ultimo;
    emit ultimoChanged();
}

void EstadoOnboarding::setDica(const QString &dica)
{
    if (m_dica == dica)
        return;
    m_dica = dica;
    emit dicaChanged();
}

void EstadoOnboarding::setMordidas(int mordidas)
{
    if (m_mordidas == mordidas)
        return;
    m_mordidas = mordidas;
    emit mordidasChanged();
}

void EstadoOnboarding::setAreaLab(const QRectF &area)
{
    // QRectF compares with a tolerance, so a tiny shift counts as no change.
    if (m_areaLab == area)
        return;
    m_areaLab = area;
    emit areaLabChanged();
}

void EstadoOnboarding::grantAccess()
{
    if (m_liberado)
        return;
    m_liberado = true;
    emit liberadoChanged();
}

QString EstadoOnboarding::phaseName() const
{
    // The text is the enum case's own spelling, so renaming a case changes what the views receive.
    return QString::fromLatin1(QMetaEnum::fromType<Fase>().valueToKey(int(m_fase)));
}

QString EstadoOnboarding::modeName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Modo>().valueToKey(int(m_modo)));
}

QString EstadoOnboarding::decimal(double value)
{
    // asprintf writes a point in every locale, so one replacement is enough: 3.14 becomes "3,1".
    return QString::asprintf("%.1f", value).replace(QLatin1Char('.'), QLatin1Char(','));
}
