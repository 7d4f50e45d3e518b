#pragma once

#include <QString>
#include <QStringList>

// The files an installer receipt lists for one package.
namespace ReceiptFiles {

// The files of `package` that still exist, at most the first 2000 lines of
// its list. Lines with ".." components, lines that leave the install root,
// lines reached through a link or a mount below it, and lines in the
// system's own folders are dropped: a receipt names files of one package,
// never anything else on the disk.
[[nodiscard]] QStringList of(const QString &package);

} // namespace ReceiptFiles
