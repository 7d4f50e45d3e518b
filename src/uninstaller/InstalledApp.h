#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// One installed application, where the scan found its bundle.
struct InstalledApp
{
    QString url;                       // the bundle's path where it was found
    QString name;                      // the bundle's file name without ".app"
    QString bundleID;
    QString version;                   // "CFBundleShortVersionString", or ""
    QStringList names;                 // distinct candidate names, as found
    std::optional<QString> executable; // "CFBundleExecutable"
    bool isAppStore = false;           // holds Contents/_MASReceipt
    std::optional<qint64> size;        // filled in later by the model
    std::optional<QDateTime> lastUsed;
    QString root;                      // the application folder searched to find it

    QString id() const { return url; }
    // Over every field: the same application with and without its size
    // is two values.
    bool operator==(const InstalledApp &) const = default;
};
