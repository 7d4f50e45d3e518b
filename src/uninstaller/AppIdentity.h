#pragma once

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
    QStringList ids;                // own and nested identifiers, lower-cased, once each
    QStringList names;              // distinctive names, lower-cased, once each
    std::optional<QString> executable; // lower-cased
    std::optional<QString> teamID;  // case kept
    bool teamShared = false;        // another installed application has the same team
    QStringList otherIDs;           // the others' identifiers, lower-cased, in list order
    QSet<QString> otherNames;       // the others' names, lower-cased
    QSet<QString> soloVendors;      // vendor words of `ids` no other application has
    QString iconName;               // the theme icon its desktop entry names, case kept; "" for none

    bool operator==(const AppIdentity &) const = default;
};
