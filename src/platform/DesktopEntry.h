#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Desktop entries (.desktop files), read through the capped reader: a FIFO
// or a runaway file named like one is never waited for or read whole.
namespace DesktopEntry {

// Desktop entries are a few kilobytes; anything larger is not one.
inline constexpr qint64 maxSize = 256 * 1024;

// The first value of `key` in the entry's [Desktop Entry] group, trimmed;
// "" when the group has none.
[[nodiscard]] QString value(const QByteArray &entry, QByteArrayView key);

// The same in the group `group` ("Application", "Service"...) of a file of
// the same form (a Flatpak's metadata, a systemd unit).
[[nodiscard]] QString groupValue(const QByteArray &file, QByteArrayView group, QByteArrayView key);

// The bytes of the entry at `path` when it is a usable entry (a regular
// file, a link followed, within maxSize); nullopt otherwise.
[[nodiscard]] std::optional<QByteArray> read(const QString &path);

// The program an Exec (or TryExec) value starts, as the desktop entry rules
// quote it: the first word, which may be double-quoted with `\"`, `\``,
// `\$` and `\\` escaped inside. "" when there is none, a quote is left
// open, or the first word is a field code ("%f"...): such an entry names no
// program. Nothing is resolved or looked up.
[[nodiscard]] QString program(const QString &exec);

// The Icon= of the entry at `path`; "" when it has none or is not a usable
// entry.
[[nodiscard]] QString icon(const QString &path);

} // namespace DesktopEntry
