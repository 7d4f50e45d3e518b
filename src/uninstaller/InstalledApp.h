#pragma once

#include "ItemIdentity.h"
#include "NativePath.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One installed application, where the scan found its bundle, its AppImage
// or its Flatpak.
struct InstalledApp
{
    // How it is installed, and so how it leaves: a bundle and an AppImage
    // move to the Trash; a Flatpak is removed by Flatpak.
    enum class Kind { bundle, appImage, flatpak };

    QString url;                       // the bundle's path, the AppImage's, or the Flatpak's app/<id> folder
    QString name;                      // the bundle's file name without ".app"; the desktop entry's Name
    QString bundleID;
    QString version;                   // "CFBundleShortVersionString", or ""
    QStringList names;                 // distinct candidate names, as found; one from a file name is its
                                       // bytes' key (NativePath::key); the first stands for `name`
    std::optional<QString> executable; // "CFBundleExecutable"
    bool isAppStore = false;           // holds Contents/_MASReceipt
    std::optional<qint64> size;        // filled in later by the model
    std::optional<QDateTime> lastUsed;
    QString root;                      // the application folder searched to find it
    SearchRoot searchedRoot = {};      // the same folder as the scan found it (unset: followed as it leads)
    Kind kind = Kind::bundle;
    bool systemWide = false;           // a Flatpak of the machine's installation, not the user's
    QString desktopEntry = {};         // the entry that integrates an AppImage or a Flatpak exports
    QString iconName = {};             // that entry's Icon=: a theme name or a picture's path, as its
                                       // bytes' key (NativePath::key)
    QString origin = {};               // the remote a Flatpak came from; "" when unknown
    QByteArray path = {};              // `url` as the file system's bytes, when its text loses some
    std::optional<ItemIdentity> seen = {}; // the bundle as the scan found it
    QString heldWhy = {};              // why the move would leave the application itself, as the
                                       // scan found it (its folder one the user may not take it
                                       // out of); "" when it may go

    // Sets `url` to `native` decoded, `path` to the bytes where that text
    // loses some, and `seen` to the entry as it is now (itself, a link not
    // followed).
    void locate(const QByteArray &native);

    // Two paths that differ in their bytes are two applications, however
    // alike they read.
    QString id() const { return NativePath::key(nativePath()); }
    // The file system's bytes of `url`: a name that is not valid text moves
    // and is measured as itself.
    QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    // Over every field: the same application with and without its size
    // is two values.
    bool operator==(const InstalledApp &) const = default;
};
