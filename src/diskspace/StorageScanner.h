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

// Called once per item (its path as the file system's bytes), from a worker
// thread, as soon as the item is measured; the node (null when the item gave
// none) already belongs to the application's main thread and to the receiver.
using NodeCallback = std::function<void(const QByteArray &path, StorageNode *node)>;

// Measures the entries of one folder at once and reports each as it
// finishes. An entry that is another file system's mount point gives no node.
// Blocks until every item has been reported.
void scan(const QByteArrayList &paths, const NodeCallback &onNode);

// Measures one item and everything below it; null for a link or an item that
// cannot be read. Blocking.
[[nodiscard]] StorageNode *build(const QString &path);

// The locked node for the space outside the home folder: the system folders
// walked, the system volumes as the disk tool reports them. Blocking.
[[nodiscard]] StorageNode *outsideHome();

// Bytes in use on a system volume, as the disk tool reports them; 0 when it
// cannot tell.
[[nodiscard]] qint64 volumeUsed(const QString &path);

} // namespace StorageScanner
