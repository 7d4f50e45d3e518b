#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The files of the startup items that are ini-like: desktop entries and
// systemd units.
namespace IniGroup {

// The key-value pairs of one group of the file at `path` ("[Desktop Entry]",
// "[Service]"), keys and values trimmed; the first value of a repeated key
// wins. A link in the file's place is read through, as the desktops and
// systemd read it; a file that is not a usable regular file has none.
[[nodiscard]] QHash<QString, QString> read(const QByteArray &path, const QString &group);

} // namespace IniGroup
