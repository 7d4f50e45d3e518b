#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Desktop entries (.desktop files) and the files of the same form (a
// Flatpak's metadata, a systemd unit): groups of "Key=Value" lines under
// "[Group]" headers. Read through the capped reader: a FIFO or a runaway
// file named like one is never waited for or read whole.
namespace DesktopEntry {

// Desktop entries are a few kilobytes; anything larger is not one.
inline constexpr qint64 maxSize = 256 * 1024;

// The key-value pairs of the group `group` ("Desktop Entry", "Service"...),
// keys and values trimmed, the space around "=" ignored; the first value of
// a repeated key wins, comment lines and lines without a key are skipped.
[[nodiscard]] QHash<QString, QString> group(const QByteArray &file, QByteArrayView group);

// The first value of `key` in the group `group`, read the same way; "" when
// the group has none.
[[nodiscard]] QString groupValue(const QByteArray &file, QByteArrayView group, QByteArrayView key);

// A string value with its escapes decoded, as the desktop entry rules
// write them: "\s" a space, "\n" a line feed, "\t" a tab, "\r" a
// carriage return, "\\" a backslash; any other backslash stays as it is
// (an Exec value's quoting reads it next). Every reader of an entry's
// values below decodes through it, so a launcher's Name= reads the same on
// every page.
[[nodiscard]] QString unescape(const QString &value);

// The keys of the entry's [Desktop Entry] group, read as group() reads
// them, each value decoded (unescape).
[[nodiscard]] QHash<QString, QString> entry(const QByteArray &file);

// The first value of `key` in the entry's [Desktop Entry] group, decoded.
[[nodiscard]] QString value(const QByteArray &entry, QByteArrayView key);

// The same value as its bytes' key (NativePath::key): a path in it that is
// not text is compared byte for byte, never as it reads.
[[nodiscard]] QString valueKey(const QByteArray &entry, QByteArrayView key);

// The bytes of the file at `path` when it is a usable entry (a regular
// file, a link followed, within maxSize); nullopt otherwise.
[[nodiscard]] std::optional<QByteArray> read(const QString &path);
[[nodiscard]] std::optional<QByteArray> read(const QByteArray &nativePath);

// The program an Exec (or TryExec) value starts, as the desktop entry rules
// quote it: the first word, which may be double-quoted with `\"`, `\``,
// `\$` and `\\` escaped inside. "" when there is none, a quote is left
// open, or the first word is a field code ("%f"...): such an entry names no
// program. Nothing is resolved or looked up.
[[nodiscard]] QString program(const QString &exec);

// Every word of an Exec value, quoted as program() reads the first, field
// codes ("%f", "%U"...) included; none when a word is broken that way.
[[nodiscard]] QStringList words(const QString &exec);

// Whether a word of an Exec value holds a "%" that is no field code the
// desktop entry rules know ("%f", "%U", "%%"... but "%Z", or one at its
// end). No desktop starts such a command as written.
[[nodiscard]] bool unknownFieldCode(const QString &exec);

// Whether an Exec value cannot be split into words at all as the desktops
// split it (a shell's quoting, looser than words()): a quote left open or a
// backslash at its end. No desktop starts such an entry.
[[nodiscard]] bool execMalformed(const QString &exec);

// The words of a systemd unit's first ExecStart= of [Service], split as
// systemd splits a command line: blanks part words, double or single quotes
// hold blanks (anywhere in a word), a backslash escapes one character ("\s"
// a blank, "\t", "\\"...), and a lone ";" ends the command. The prefixes of
// the first word ("-", "@", ":", "+", "!", "!!") are taken off; with "@"
// the next word, only the name the program is shown, is dropped.
// Specifiers ("%h", "%i") and variables ("$X") stay as written. None when
// there is no command, a quote is left open, or an escape gives a
// character by its number ("\x41"), which is not read here.
[[nodiscard]] QStringList unitCommand(const QByteArray &unit);

// Whether that ExecStart= leaves a quote open or ends in a backslash:
// systemd will not start such a unit. An escape not read here (see
// unitCommand) leaves it unknown, and so false.
[[nodiscard]] bool unitCommandMalformed(const QByteArray &unit);

// The program of unitCommand(); "" when none.
[[nodiscard]] QString unitProgram(const QByteArray &unit);

// The path of the application entry "<id>.desktop" in the first of
// Locations::applicationEntryFolders() that holds one; "" when none does.
[[nodiscard]] QString locate(const QString &id);

// The Icon= of the entry at `path`; "" when it has none or is not a usable
// entry.
[[nodiscard]] QString icon(const QString &path);

} // namespace DesktopEntry
