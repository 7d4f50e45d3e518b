#pragma once

#include "InstalledApp.h"
#include "Leftover.h"

#include <QList>

// Leftovers of applications no longer installed: data in the user's Library
// folders named after a reverse-DNS identifier that no installed application
// claims and the system no longer knows, one group per application; and one
// group per vendor whose updaters remain with none of its applications
// installed. Only reads; blocks its caller; may run on any thread.
namespace OrphanFinder {

// The groups, largest total first; every item starts ticked.
[[nodiscard]] QList<OrphanGroup> find(const QList<InstalledApp> &installed);

} // namespace OrphanFinder
