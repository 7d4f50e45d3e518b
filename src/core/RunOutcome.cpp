/*
 * Derives what is told about a run from its counts, its stop and its reason texts. title, note and
 * text read the same fields with different priorities and store nothing, so they follow any change
 * made by operator+=. toMap hands those texts out beside the fields; stopNote and stayedWhy reach
 * it only through note.
 */
#include "RunOutcome.h"

#include "CountText.h"

#include <QStringList>

namespace {

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString RunOutcome::title() const
{
    // Only what reached a Trash is told as gone there.
    if (moved < 1)
        return QStringLiteral("Nada foi pra Lixeira");
    if (!everything())
        return QStringLiteral("Nem tudo foi pra Lixeira");
    return QStringLiteral("Foi tudo pra Lixeira");
}

QString RunOutcome::note() const
{
    // A stop outranks the counts: when the password was cancelled and three items stayed, only the
    // cancellation is told.
    switch (stop) {
    case Stop::Cancelled: return QStringLiteral("Você cancelou a senha de admin");
    case Stop::CannotAsk: return QStringLiteral("Não deu pra pedir a senha de admin");
    case Stop::AdminFailed: return QStringLiteral("O movimento com a senha de admin falhou");
    case Stop::StepFailed: return stopNote.isEmpty() ? QStringLiteral("Um passo falhou") : stopNote;
    case Stop::None: break;
    }
    if (stayed > 0) {
        const QString count = countText(stayed, QStringLiteral("item ficou"), QStringLiteral("itens ficaram"));
        return stayedWhy.isEmpty() ? count : count + QStringLiteral(": ") + stayedWhy;
    }
    // Reached only when nothing stopped the run and nothing stayed, so an empty run is told apart
    // from a complete one.
    if (moved + removed < 1)
        return QStringLiteral("Nada mudou");
    return {};
}

QString RunOutcome::text() const
{
    QStringList parts;
    // What stayed often names the stop as its reason: it is said once.
    if (stop != Stop::None && !stopText.isEmpty() && !stayedText.contains(stopText))
        parts << capitalised(stopText) + QLatin1Char('.');
    if (!stayedText.isEmpty())
        parts << stayedText;
    return parts.join(QLatin1Char(' '));
}

// Merging depends on order. stayedWhy is settled while stayed still holds this side's own count:
// with none here the other's reason is taken, with equal reasons it is kept, and with different
// ones it becomes empty. If nothing stayed on the other side, this side's reason is left alone.
RunOutcome &RunOutcome::operator+=(const RunOutcome &other)
{
    moved += other.moved;
    removed += other.removed;
    freed += other.freed;
    // One reason for both only when both stayed for it.
    if (other.stayed > 0)
        stayedWhy = stayed == 0 || stayedWhy == other.stayedWhy ? other.stayedWhy : QString();
    stayed += other.stayed;
    if (!other.stayedText.isEmpty())
        stayedText = stayedText.isEmpty() ? other.stayedText : stayedText + QLatin1Char(' ') + other.stayedText;
    // The stop and its two texts are taken together, so the words kept always belong to the stop
    // kept.
    if (stop == Stop::None) {
        stop = other.stop;
        stopText = other.stopText;
        stopNote = other.stopNote;
    }
    return *this;
}

QVariantMap RunOutcome::toMap() const
{
    // Indexed by the numeric value of stop, so the entries must follow the order of Stop's cases;
    // a case added there needs its word here, or the lookup runs past the array.
    static const char *const stops[] = {"", "cancelled", "cannotAsk", "stepFailed", "adminFailed"};
    return {
        {QStringLiteral("moved"), moved},
        {QStringLiteral("freed"), freed},
        {QStringLiteral("stayed"), stayed},
        {QStringLiteral("stayedText"), stayedText},
        {QStringLiteral("stop"), QString::fromLatin1(stops[int(stop)])},
        {QStringLiteral("stopText"), stopText},
        {QStringLiteral("removed"), removed},
        {QStringLiteral("title"), title()},
        {QStringLiteral("note"), note()},
        {QStringLiteral("text"), text()},
        {QStringLiteral("everything"), everything()},
    };
}
