/*
 * Gives the position within the current hour in seconds, from 0 to just under 3600, so it starts
 * again every hour.
 */
#include "Fundos.h"

#include <QDateTime>

double Fundos::tempoEm(qint64 msDesdeEpoch)
{
    // 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
    constexpr qint64 referencia = 978307200000;
    constexpr qint64 hora = 3600000;
    qint64 ms = (msDesdeEpoch - referencia) % hora;
    // The remainder is negative before the reference: -1 ms becomes 3599.999 s.
    if (ms < 0)
        ms += hora;
    return double(ms) / 1000.0;
}

double Fundos::tempo() { return tempoEm(QDateTime::currentMSecsSinceEpoch()); }
