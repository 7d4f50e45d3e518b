#pragma once

#include <QByteArray>

// Removes the tree at `path` by its bytes, one folder at a time from its
// parent: text-based removal leaves behind names that are not valid UTF-8,
// paths deeper than the system's limit and folders a test left unreadable.
// Never follows a link, never enters another mount.
void removeTreeByBytes(const QByteArray &path);
