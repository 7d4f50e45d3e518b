/*
 * Maps the system clock to seconds within an hour counted from a fixed reference; timeAt does the
 * arithmetic and time feeds it the present moment.
 */
#include "BackdropClock.h"

#include <QDateTime>

double BackdropClock::timeAt(qint64 msSinceEpoch)
{
    // 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
    constexpr qint64 reference = 978307200000;
    constexpr qint64 hour = 3600000;
    // The remainder keeps the sign of the dividend: one second before the reference gives -1000,
    // which becomes 3599000.
    qint64 ms = (msSinceEpoch - reference) % hour;
    if (ms < 0)
        ms += hour;
    return double(ms) / 1000.0;
}

double BackdropClock::time() { return timeAt(QDateTime::currentMSecsSinceEpoch()); }
