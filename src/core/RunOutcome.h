#pragma once

#include <QString>
#include <QVariantMap>

// How one run that removes or changes something ended: what reached the
// Trash, what stayed and why, whether the user cancelled the password and
// whether a step failed, in its own words. The page, the island and Smart
// Care read this one value; none of them works it out again.
struct RunOutcome
{
    // Why a run stopped short of what it set out to do.
    enum class Stop {
        None,
        Cancelled,  // the user dismissed the password dialog
        CannotAsk,   // there is no way to ask for the password here
        StepFailed,  // a tool or a step failed; stopText says which
        AdminFailed, // the step with the password ran and did not move everything
    };

    int moved = 0;      // entries that reached a Trash (or were switched off)
    qint64 freed = 0;   // bytes that reached a Trash
    int stayed = 0;     // entries still where they were
    QString stayedText; // which stayed and why, in words; "" when none did
    Stop stop = Stop::None;
    QString stopText;   // why the run stopped, in words; "" for None
    // Entries gone by their own tool's hand (a Flatpak removed by Flatpak):
    // never in a Trash, so never counted as moved.
    int removed = 0;
    // The island's few words for a step that failed (StepFailed); "" says
    // only that a step failed.
    QString stopNote = {};
    // The reason every entry that stayed shares, as the island adds it to
    // their count; "" when none stayed or their reasons differ.
    QString stayedWhy = {};

    bool operator==(const RunOutcome &) const = default;

    // Everything asked went: nothing stayed and nothing stopped the run.
    [[nodiscard]] bool everything() const { return stayed == 0 && stop == Stop::None && moved + removed > 0; }

    // "Foi tudo pra Lixeira" when everything went, "Nem tudo foi pra
    // Lixeira" when some did, "Nada foi pra Lixeira" when none did.
    [[nodiscard]] QString title() const;
    // What the island says when not everything went: how a step that did
    // not succeed ended (the password dismissed, not asked, or failed, or
    // the failed step's own note), else how many stayed and, when they
    // share one, why; "" when everything went.
    [[nodiscard]] QString note() const;
    // The page's account of what did not go: why the run stopped, then
    // which items stayed and why; "" when everything went.
    [[nodiscard]] QString text() const;

    // Two runs told as one: their counts added, the first stop kept.
    RunOutcome &operator+=(const RunOutcome &other);

    // moved, freed, stayed, stayedText, stop ("", "cancelled", "cannotAsk",
    // "stepFailed", "adminFailed"), stopText, removed, title, note, text,
    // everything.
    [[nodiscard]] QVariantMap toMap() const;
};
