#pragma once

#include "RunOutcome.h"
#include "Trash.h"
#include "TrashJob.h"

#include <QList>

#include <optional>

// A Trash job's report read as the one outcome its page, the island and
// Smart Care tell.
namespace JobOutcome {

// The stop an administrator step that did not succeed stands for, with its
// words; None for a step that succeeded or did not run.
[[nodiscard]] RunOutcome stopped(std::optional<Trash::AdminOutcome> admin);

// Sets `outcome`'s stayedWhy to the reason every item of `stayed` shares,
// when they are all that stayed and no stop names why already; else "".
void tellWhy(RunOutcome &outcome, const QList<TrashJob::Item> &stayed, std::optional<Trash::AdminOutcome> admin);

// `moved` entries and `freed` bytes reached the Trash; `stayed` are the
// items still in place, named with their reasons.
[[nodiscard]] RunOutcome of(int moved, qint64 freed, const QList<TrashJob::Item> &stayed,
                            std::optional<Trash::AdminOutcome> admin);

} // namespace JobOutcome
