#pragma once

#include "DupGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Finds files with identical contents: same size, same first bytes, then
// the same bytes from first to last. Hidden entries, packages and the home folder's
// Library are left out; links are never followed; a file reached twice (a
// hard link, overlapping roots) counts once.
namespace DuplicateFinder {

// The folders searched unless the user picks others: the desktop's own
// Desktop, Documents, Downloads, Pictures, Videos and Music folders.
QStringList defaultRoots();

// Receives each progress text, on the searching thread.
using Progress = std::function<void(const QString &text)>;

// Groups of identical files of at least `minSize` bytes, most wasted bytes
// first. A file that cannot be read whole joins no group. Blocking.
[[nodiscard]] QList<DupGroup> find(const QStringList &roots, qint64 minSize, const Progress &progress);

} // namespace DuplicateFinder
