#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// Another program changing an item at the worst moment: the steps run inside
// this process's next calls of renameat2 that rename an entry named `name`,
// one step per call, in order, each just before the rename itself.
namespace RenameHook {

void beforeRenamesOf(const QByteArray &name, QList<std::function<void()>> steps);

} // namespace RenameHook
