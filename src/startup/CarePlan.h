#pragma once

#include "CleanupModel.h"
#include "UninstallerModel.h"

#include <QSet>
#include <QUuid>

// Smart Care's one cleaning over what the junk cleaner and the leftovers of
// deleted applications have ticked, each path counted and moved once. A
// deleted application's cache is both junk and a leftover: the leftovers'
// removal moves it, and a path that lies inside another ticked one moves
// with that folder, its bytes already in the folder's. The junk moves first;
// a leftover inside a junk entry is then gone before the leftovers' removal
// comes, which counts it neither as freed nor as left.
struct CarePlan
{
    // Ticked junk entries the leftovers' removal moves: at or below one of
    // its paths.
    QSet<QUuid> junkLeftToLeftovers;
    // Bytes the junk cleaning moves (only in its ready phase), each file once.
    qint64 junkBytes = 0;
    // Bytes of the ticked leftovers that do not move with a junk entry.
    qint64 leftoverBytes = 0;

    [[nodiscard]] qint64 total() const { return junkBytes + leftoverBytes; }

    // From what the two models have ticked now.
    [[nodiscard]] static CarePlan of(const CleanupModel &cleanup, const UninstallerModel &uninstaller);
};
