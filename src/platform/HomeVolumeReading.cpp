/*
 * Holds the last reading passed to show() with its time, so callers can reuse it while it is
 * recent.
 */
#include "HomeVolumeReading.h"

#include "Clock.h"
#include "Locations.h"

HomeVolumeReading &HomeVolumeReading::instance()
{
    static HomeVolumeReading reading;
    return reading;
}

std::optional<VolumeSpace> HomeVolumeReading::recentOrFresh(qint64 maxAgeMs) const
{
    if (m_shown && Clock::current().nowMs() - m_shownAtMs < maxAgeMs)
        return m_shown;
    // The fresh reading is returned without being stored; only show() replaces the kept one.
    return VolumeSpace::of(Locations::home());
}

void HomeVolumeReading::show(const VolumeSpace &reading)
{
    m_shown = reading;
    m_shownAtMs = Clock::current().nowMs();
    emit shown(reading.total, reading.free);
}
