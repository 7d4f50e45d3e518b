#pragma once

#include "Leftover.h"
#include "TrashJob.h"

#include <QList>
#include <QSet>
#include <QString>

// What the uninstall and the orphan removal share of a Trash job: the plan
// for a list of leftovers and the readings of its report.
namespace RemovalPlan {

// The move of `items`, each from the folder searched to find it: per-user
// launch agents are unloaded first (the administrator's script unloads the
// shared ones), the user's systemd units stopped and disabled once their
// file is in the Trash, and what needs the password is moved with it.
[[nodiscard]] TrashJob::Plan of(const QList<Leftover> &items);

// The candidates the system refused to move as applications, given the
// candidates of the job in the order it tried them.
[[nodiscard]] QList<TrashJob::Candidate> blockedOf(const TrashJob::Report &report,
                                                   const QList<TrashJob::Candidate> &candidates);

// The ids among `leftovers` that only the administrator may move.
[[nodiscard]] QSet<QString> adminNeeded(const QList<Leftover> &leftovers);

} // namespace RemovalPlan
