#pragma once

#include "StorageNode.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <functional>

// Turns folders into trees of measured nodes for the disk map. Files below
// the fold size are summed into one node per folder, packages are measured
// whole, links count nothing, and a walk stays on the file system it starts on.
namespace StorageScanner {

inline constexpr qint64 foldBelow = 20'971'520;
// The name of the node a folder's small files fold into.
inline const QString foldedName = QStringLiteral("Arquivos menores");

// Called once per item (its path as the file system's bytes), from a worker
// thread, as soon as the item is measured; the node (null when the item gave
// none) already belongs to the application's main thread and to the receiver.
using NodeCallback = std::function<void(const QByteArray &path, StorageNode *node)>;

// Measures the entries of one folder at once and reports each as it
// finishes. An entry that is another file system's mount point gives no node.
// With `locked`, every node made is locked: nothing in it may move.
// Blocks until every item has been reported.
void scan(const QByteArrayList &paths, const NodeCallback &onNode, bool locked = false);

// Measures one item and everything below it; null for a link or an item that
// cannot be read. Blocking.
[[nodiscard]] StorageNode *build(const QString &path);

// The locked node for the space outside the home folder, every node in it
// locked too: the system's own folders (/usr, /var, /opt, /boot, /srv) and
// the other users' homes, each walked on the home's file system, then every
// other disk mounted on the machine as one node of its used bytes. Blocking.
[[nodiscard]] StorageNode *outsideHome();

// Bytes in use on the file system mounted at `path`; 0 when it cannot tell.
[[nodiscard]] qint64 volumeUsed(const QString &path);

} // namespace StorageScanner
