#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// Another program changing an item at the worst moment: the steps run inside
// this process's next calls of renameat2 that rename an entry named `name`,
// one step per call, in order, each just before the rename itself.
namespace RenameHook {

void beforeRenamesOf(const QByteArray &name, QList<std::function<void()>> steps);

// The same, each step just after the rename, whatever it answered.
void afterRenamesOf(const QByteArray &name, QList<std::function<void()>> steps);

// A disk that cannot rename without replacing (as some network disks): each
// of this process's next calls of renameat2 with RENAME_NOREPLACE that
// renames an entry named `name` fails with `error`, until called again with
// an empty name.
void refuseNoReplaceOf(const QByteArray &name, int error);

} // namespace RenameHook
