#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// The user's own folders as the desktop names them (Desktop, Documents,
// Downloads, ...): the "user-dirs.dirs" file in the configuration folder,
// read the way xdg-user-dir reads it. The file is small and read on every
// call, so a change the desktop makes is seen at once.
namespace UserDirs {

// The folder the file names for `key` ("DESKTOP", "DOCUMENTS", "DOWNLOAD",
// "MUSIC", "PICTURES", "VIDEOS", ...); `fallback`, relative to the home
// folder, when the file names none or names the home folder itself (a
// folder the desktop turned off).
[[nodiscard]] QString folder(const char *key, const QString &fallback);

// Every folder the file names (the home folder itself left out), and the
// usual English folders Desktop, Documents, Downloads, Music, Pictures and
// Videos in the home folder whatever the file says: the folders no cleaner
// may ever offer. Paths are the file system's bytes, cleaned, not resolved.
[[nodiscard]] QByteArrayList all();

// The value of each "XDG_<key>_DIR" line of a user-dirs.dirs text, in file
// order, "$HOME" resolved against `home`; a line that is not of that form,
// or whose value neither starts with "$HOME" nor is absolute, is skipped.
// The last line of a key is the one that counts.
struct Entry {
    QByteArray key;
    QByteArray path;
    friend bool operator==(const Entry &, const Entry &) = default;
};
[[nodiscard]] QList<Entry> parse(const QByteArray &text, const QByteArray &home);

} // namespace UserDirs
