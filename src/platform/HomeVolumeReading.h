#pragma once

#include "VolumeSpace.h"

#include <QObject>
#include <QtGlobal>

#include <optional>

// The last reading of the home folder's volume that is on screen, one for the
// whole application: the side panel's gauge and the monitor's disk card show
// the same figure. Main thread only.
class HomeVolumeReading : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeVolumeReading)

public:
    static HomeVolumeReading &instance();

    // The reading another reader showed within the last `maxAgeMs`, else a
    // fresh one; none when the volume cannot be asked.
    [[nodiscard]] std::optional<VolumeSpace> recentOrFresh(qint64 maxAgeMs) const;
    // A reading taken elsewhere (a monitor pass) shown from now on: everyone
    // showing the volume takes it.
    void show(const VolumeSpace &reading);

signals:
    void shown(qint64 total, qint64 free);

private:
    HomeVolumeReading() = default;

    std::optional<VolumeSpace> m_shown;
    qint64 m_shownAtMs = 0;
};
