#pragma once

#include "BigFile.h"

#include <QList>
#include <QString>

// Finds the biggest files of the home folder. Hidden entries, packages and
// the home folder's own Library are left out; links are never followed.
namespace BigFileScanner {

// Regular files under `home` of at least `minSize` allocated bytes, largest
// first (equal sizes by path). Blocking; never fails.
[[nodiscard]] QList<BigFile> scan(qint64 minSize, const QString &home);
[[nodiscard]] QList<BigFile> scan(qint64 minSize);

} // namespace BigFileScanner
