#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Desktop entries (.desktop files), read through the capped reader: a FIFO
// or a runaway file named like one is never waited for or read whole.
namespace DesktopEntry {

// Desktop entries are a few kilobytes; anything larger is not one.
inline constexpr qint64 maxSize = 256 * 1024;

// The first value of `key` in the entry's [Desktop Entry] group, trimmed;
// "" when the group has none.
[[nodiscard]] QString value(const QByteArray &entry, QByteArrayView key);

// The Icon= of the entry at `path`; "" when it has none or is not a usable
// entry.
[[nodiscard]] QString icon(const QString &path);

} // namespace DesktopEntry
