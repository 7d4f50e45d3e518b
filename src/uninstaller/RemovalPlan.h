#pragma once

#include "Leftover.h"
#include "TrashJob.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// What the uninstall and the orphan removal share of a Trash job: the plan
// for a list of leftovers and the readings of its report.
namespace RemovalPlan {

// The user's systemd units whose switching off failed once their file was
// in the Trash (systemctl missing, failing or hanging): written on the
// job's thread, read once the job has finished.
using UnitsLeftOn = std::shared_ptr<QStringList>;

// The move of `items`, each from the folder searched to find it: per-user
// launch agents are unloaded first (the administrator's script unloads the
// shared ones), the user's systemd units stopped and disabled once their
// file is in the Trash (those that could not be, named in `leftOn` when
// given), and what needs the password is moved with it.
[[nodiscard]] TrashJob::Plan of(const QList<Leftover> &items, const UnitsLeftOn &leftOn = {});

// The links that still switch on `unit` in the user's own systemd folder,
// as leftovers to move: what a failed switching off left behind.
[[nodiscard]] QList<Leftover> linksLeft(const QString &unit);

// What a failed systemctl left, in words: the units it did not switch off,
// and the links of theirs still there.
[[nodiscard]] QString unitsLeftOnText(const QStringList &units, const QList<Leftover> &links);

// `items` with what the move turned down by its own rules (another
// account's, a disk mounted inside, …) unticked, its reason in place of why
// it was found; their ids added to `refused`. A refusal among `notTheirs`
// speaks for the rest of a run, not for the item.
[[nodiscard]] QList<Leftover> withRefusals(QList<Leftover> items, const QList<TrashJob::Item> &stayed,
                                           QSet<QString> &refused, const QStringList &notTheirs = {});

// The candidates the system refused to move as applications, given the
// candidates of the job in the order it tried them.
[[nodiscard]] QList<TrashJob::Candidate> blockedOf(const TrashJob::Report &report,
                                                   const QList<TrashJob::Candidate> &candidates);

// The ids among `leftovers` that only the administrator may move: never
// one the password would not move either.
[[nodiscard]] QSet<QString> adminNeeded(const QList<Leftover> &leftovers);

} // namespace RemovalPlan
