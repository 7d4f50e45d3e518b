#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// What is never one application's to leave behind, for the leftover and
// the orphan searches alike: the folders the desktop and every program
// share in the configuration, data, cache and state folders (fonts,
// keyrings, icons, the Trash, ...), this application's own folders and
// caches, the user's own folders, the home, the Trash and the Flatpak
// installation. Paths are the file system's bytes. Reads the places when
// made; then only compares, from any thread.
class SharedFolders
{
public:
    SharedFolders();

    // Also keeps `folder`, as the fixed folders are kept: it and what holds
    // it (a folder a search lists).
    void keep(const QByteArray &folder);

    // Whether `path` may never be offered: it is a kept folder or holds one,
    // lies in one of this application's own folders, or is an entry of the
    // configuration, data, cache or state folder that the desktop shares.
    [[nodiscard]] bool covers(const QByteArray &path) const;

    // Whether an entry of those four folders, its name's key as the searches
    // fold it (NativePath::folded), is one the desktop shares.
    [[nodiscard]] static bool isDesktopName(const QString &folded);

private:
    QByteArrayList m_kept;  // neither these nor what holds them
    QByteArrayList m_own;   // nor anything in these
    QByteArrayList m_xdg;   // whose entries are looked at by name
};
