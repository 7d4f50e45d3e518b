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

// Just before copies of a group go to the Trash: for each of `copies`,
// whether it still holds, byte for byte, what one of `kept` (the copies that
// stay) holds, every file read again now and each still a regular file of
// `size` bytes. A copy that changed since the search, or whose every kept
// copy changed or went, is not confirmed and must stay: moving it could take
// the last copy of its content. Blocking: call it off the GUI thread.
[[nodiscard]] QList<bool> stillCopies(qint64 size, const QList<DupFile> &kept, const QList<DupFile> &copies);

} // namespace DuplicateFinder
