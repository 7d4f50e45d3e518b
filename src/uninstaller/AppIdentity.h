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
    // lower-cased text, or the bytes of a name that is not text as they are.
    QStringList ids;                // own and nested identifiers, once each
    QString ownID;                  // its own identifier as written, case kept, when in `ids`; a Flatpak's
                                    // data folder is named by it exactly
    QStringList names;              // distinctive names, once each
    std::optional<QString> executable;
    std::optional<QString> teamID;  // case kept
    bool teamShared = false;        // another installed application has the same team
    QStringList otherIDs;           // the others' identifiers, in list order
    QSet<QString> otherNames;       // the others' names
    QSet<QString> soloVendors;      // vendor words of `ids` no other application has
    QString iconName;               // the theme icon its desktop entry names, its bytes' key
                                    // (NativePath::key), case kept; "" for none

    bool operator==(const AppIdentity &) const = default;
};
