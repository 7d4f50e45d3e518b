/*
 * Folds the result of a move to the Trash into one RunOutcome. The work starts from the stop given
 * by the administrator step, adds the counts and the text of what stayed, and only then looks for
 * a shared reason, because that search reads the stop and the stayed count set before it.
 */
#include "JobOutcome.h"

namespace JobOutcome {

RunOutcome stopped(std::optional<Trash::AdminOutcome> admin)
{
    RunOutcome outcome;
    // No administrator step leaves the default outcome, the same one that Done returns below.
    if (!admin)
        return outcome;
    switch (*admin) {
    case Trash::AdminOutcome::Done: return outcome;
    case Trash::AdminOutcome::Cancelled: outcome.stop = RunOutcome::Stop::Cancelled; break;
    case Trash::AdminOutcome::Unavailable: outcome.stop = RunOutcome::Stop::CannotAsk; break;
    case Trash::AdminOutcome::Failed: outcome.stop = RunOutcome::Stop::AdminFailed; break;
    // Everything it moved went, but not all of it can be emptied: a step
    // that did not finish, in its own words.
    case Trash::AdminOutcome::Unfinished:
        outcome.stop = RunOutcome::Stop::StepFailed;
        outcome.stopNote = QStringLiteral("O movimento com a senha de admin parou no meio");
        break;
    }
    outcome.stopText = TrashJob::adminText(*admin);
    return outcome;
}

void tellWhy(RunOutcome &outcome, const QList<TrashJob::Item> &stayed, std::optional<Trash::AdminOutcome> admin)
{
    outcome.stayedWhy.clear();
    // With 3 items in `stayed` but outcome.stayed at 5, one reason could not speak for the other
    // 2, so stayedWhy is left empty.
    if (stayed.isEmpty() || outcome.stop != RunOutcome::Stop::None || outcome.stayed != stayed.size())
        return;
    const QString first = TrashJob::reasonOf(stayed.constFirst(), admin);
    for (const TrashJob::Item &item : stayed)
        if (TrashJob::reasonOf(item, admin) != first)
            return;
    outcome.stayedWhy = first;
}

RunOutcome of(int moved, qint64 freed, const QList<TrashJob::Item> &stayed, std::optional<Trash::AdminOutcome> admin)
{
    RunOutcome outcome = stopped(admin);
    outcome.moved = moved;
    outcome.freed = freed;
    outcome.stayed = int(stayed.size());
    outcome.stayedText = TrashJob::leftInPlaceText(stayed, admin);
    tellWhy(outcome, stayed, admin);
    return outcome;
}

} // namespace JobOutcome
