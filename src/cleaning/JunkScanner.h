#pragma once

#include "Categories.h"

#include <QList>
#include <QSet>
#include <QString>

// The junk scanner: lists and measures the entries of one category. Static,
// synchronous and stateless; what cannot be read contributes nothing.
namespace Scanner {

// The entries directly inside the category's roots, each measured, the empty
// ones (0 bytes) left out, largest first; entries of equal size keep the
// order they were found in. `skipping` holds full paths (no trailing slash)
// of entries to leave out. Blocks its caller.
[[nodiscard]] QList<JunkItem> scan(const CleanupCategory &category, const QSet<QString> &skipping);

} // namespace Scanner
