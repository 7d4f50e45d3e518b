#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <functional>

// What the leftover and orphan searches share of this machine's own places
// for an application's things. Only reads; any thread.
namespace XdgPlaces {

// A folder as the user knows it: "~/.config" for the home's own.
[[nodiscard]] QString shown(const QString &folder);

// Whether a path names a systemd unit file (.service, .timer, .socket, .path).
[[nodiscard]] bool isUnit(const QString &path);

// Calls `visit` with each picture of the icon themes below `icons` (a
// ".../share/icons" folder): its path below that folder
// ("<theme>/<size>/apps/<file>") and its icon name (the file name without
// ".png", ".svg", ".svgz" or ".xpm", as its bytes' key, NativePath::key). Each folder is listed from `icons`
// without crossing a link or a mount, and `icons` itself is reached from the
// home with no link on the way (TreeWalk::openSearched).
void eachIcon(const QByteArray &icons, const std::function<void(const QByteArray &relative, const QString &name)> &visit);

// The Icon= of every launcher in the applications folders of the user and
// of the system but those `own` claims (given the launcher's path and
// bytes), each as its bytes' key, as eachIcon names pictures: a picture
// another launcher names is shown by that one, and no one's to leave behind.
[[nodiscard]] QSet<QString> iconsNamedElsewhere(
    const std::function<bool(const QByteArray &path, const QByteArray &entry)> &own);

} // namespace XdgPlaces
