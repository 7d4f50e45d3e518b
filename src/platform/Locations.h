#pragma once

#include <QString>
#include <QStringList>

// Every place the application reads or writes. On a real run these are the
// user's own; tests point them at fixture trees laid out like the machine the
// product was designed for, so scanners can be tested here.
namespace Locations {

// The user's home folder.
QString home();
// The root that absolute system paths ("/Library/...", "/Applications") hang
// from: "/" on a real run.
QString systemRoot();
// An absolute system path resolved against systemRoot().
QString system(const QString &absolutePath);
// The kernel's view of the processes and their counters (/proc), against
// systemRoot().
QString proc();
// The per-user data folder that stands for "Application Support"
// ($XDG_DATA_HOME, ~/.local/share by default).
QString applicationSupport();
// The user's cache folder, the counterpart of "Library/Caches"
// ($XDG_CACHE_HOME, ~/.cache by default).
QString cache();
// The user's configuration folder, where autostart entries and user units
// live ($XDG_CONFIG_HOME, ~/.config by default).
QString config();
// The user's state folder ($XDG_STATE_HOME, ~/.local/state by default).
QString state();
// The folders of the application's own files: "Varrelo" in the
// configuration, data, state and cache folders, and the phone's "Esfrelo"
// in the data folder.
QStringList ownFolders();
// The folders of this machine's own applications: the bundles' application
// folders (the system's, then the home's) and the folders AppImages are kept
// in directly (~/Applications, ~/AppImages, ~/.local/bin, ~/bin).
QStringList applicationFolders();
QStringList appImageFolders();
// The data folders, the user's first: applicationSupport(), then each
// absolute folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share by
// default) against systemRoot().
QStringList dataFolders();
// The folders applications' desktop entries are kept in: "applications" in
// each of dataFolders(), in the same order.
QStringList applicationEntryFolders();
// The user's and the machine's Flatpak installations
// ($XDG_DATA_HOME/flatpak, /var/lib/flatpak).
QString userFlatpak();
QString systemFlatpak();
// The folders holding the desktop entries a Flatpak installation exports:
// the user's, then the machine's.
QStringList flatpakEntryFolders();
// The freedesktop Trash of the home volume: its "files" and "info" folders.
QString trashFiles();
QString trashInfo();
// The Trash folder holding those two.
QString trashRoot();
// The kernel's table of the mounts this process sees
// (/proc/self/mountinfo).
QString mountTable();

// Test seams. An empty value restores the real location. Overriding the home
// folder also moves the data folder, the cache folder and the Trash under it
// unless those are overridden too.
void setHome(const QString &path);
void setSystemRoot(const QString &path);
void setApplicationSupport(const QString &path);
void setCache(const QString &path);
void setTrashRoot(const QString &path);
void setMountTable(const QString &path);

} // namespace Locations
