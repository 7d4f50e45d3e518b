#pragma once

#include "Categories.h"
#include "TrashJob.h"

#include <QList>
#include <QSet>
#include <QString>

// The junk scanner: lists and measures the entries of one category. Static,
// synchronous and stateless; what cannot be read contributes nothing.
namespace JunkScanner {

// The entries directly inside the category's roots, each measured, the empty
// ones (0 bytes) left out, largest first; entries of equal size keep the
// order they were found in. `skipping` holds full paths (no trailing slash)
// of entries to leave out. Blocks its caller.
[[nodiscard]] QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping);

struct MoveOutcome {
    qint64 freed = 0;       // scan-time sizes of the entries moved
    QList<JunkItem> failed; // entries left in place, in the order tried
};

// Moves each entry to the Trash with the file manager, one by one; an entry
// that cannot be moved (in use, protected, already gone) stays where it is.
// Asks for no password and no permission. Blocks its caller.
[[nodiscard]] MoveOutcome moveToTrash(const QList<JunkItem> &items);

// What a move of `items` came to, given each item's outcome (in the same
// order, as TrashJob reports them); an item with no outcome stayed.
[[nodiscard]] MoveOutcome outcomeOf(const QList<JunkItem> &items, const QList<TrashJob::Item> &moves);

} // namespace JunkScanner
