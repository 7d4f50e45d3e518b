#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Everything by which one installed application is recognised, measured
// against the other installed applications. Built by
// LeftoverFinder::identity.
struct AppIdentity
{
    QString appURL;                 // the bundle's path
    QByteArray appPath;             // the same as the file system's bytes; "" for appURL's encoding
    // Names and identifiers are keys folded as NativePath::folded folds them:
    // lower-cased text, or the bytes of a name that is not text as they are;
    // but a Flatpak's id is kept as written: Flatpak ids are case-sensitive,
    // so only a name of that very case is its, in every folder.
    QStringList ids;                // own and nested identifiers that match ignoring case, once each
    QStringList exactIDs;           // a Flatpak's own id, as written
    QString ownID;                  // its own identifier as written, case kept, when in `ids` or
                                    // `exactIDs`; a Flatpak's data folder is named by it exactly
    QStringList names;              // distinctive names, once each
    std::optional<QString> executable;
    std::optional<QString> teamID;  // case kept
    bool teamShared = false;        // another installed application has the same team
    QStringList otherIDs;           // the others' identifiers that match ignoring case, in list order
    QStringList otherExactIDs;      // the other Flatpaks' ids, as written, in list order
    QSet<QString> otherNames;       // the others' names
    QSet<QString> soloVendors;      // vendor words of `ids` no other application has
    QString iconName;               // the theme icon its desktop entry names, its bytes' key
                                    // (NativePath::key), case kept; "" for none
    QString desktopEntry;           // its own launcher (an AppImage's integrating entry, a
                                    // Flatpak's exported one); "" for none
    QStringList otherApps;          // the other applications' paths, as their bytes' keys
    QStringList otherEntries;       // the other applications' own launchers (desktopEntry)

    bool operator==(const AppIdentity &) const = default;
};
