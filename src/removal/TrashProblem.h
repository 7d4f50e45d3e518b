#pragma once

#include "FreedesktopTrash.h"

#include <QByteArray>
#include <QString>

// The one place that words what stands in the way of a Trash: every move's
// reason, the administrator step's, the Trash bar's lines and so the
// uninstaller's and Smart Care's texts read it from here.
namespace TrashProblem {

// Why the Trash folder `trash` (the home Trash, or another disk's) can take
// nothing, as a clause that follows "não foi pra Lixeira: " or stands in
// brackets; `error` is what FreedesktopTrash found for Unmade and Denied,
// `part` the part of the Trash in the way ("files", "info"; empty for the
// folder itself). "" for a Trash that may be used or is simply not there
// yet.
[[nodiscard]] QString why(FreedesktopTrash::State state, int error, const QByteArray &trash,
                          const QByteArray &part = {});

// The Trash bar's line for it: the clause as a sentence, and that nothing
// there is measured or emptied, or, for one that could not be made, the
// clause a move gives (after the Trash's name where it names none) and
// that nothing can go there; "" when there is nothing to say.
[[nodiscard]] QString barLine(FreedesktopTrash::State state, int error, const QByteArray &trash,
                              const QByteArray &part = {});

// Why a move that could not be written down in the Trash journal (in our
// state folder) did not happen, as a clause that follows "não foi pra
// Lixeira: "; `error` as FreedesktopTrash::Moved::journalError gives it.
[[nodiscard]] QString unjournaled(int error);

// Why the mover, as root, would not use the home Trash it was handed: the
// home Trash as this user finds it now, or, when it looks usable to the
// user, that it lies outside the home or changed meanwhile.
[[nodiscard]] QString refusedByMover();

} // namespace TrashProblem
