#pragma once

#include "InstalledApp.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The applications installed in the two application folders and what the
// leftover searches ask about a bundle. Stateless; every function reads the
// disk, blocks its caller and may run on any thread.
namespace AppScanner {

// This application's own bundle identifier: it never lists itself.
inline constexpr char16_t ownBundleID[] = u"org.varrelo.Varrelo";

// The applications of the system's "/Applications" and then of the home's
// "Applications", found directly in a root or in a folder directly in it,
// listed once each by resolved path (the first found wins); then this
// machine's own: the AppImages and the Flatpaks (a Flatpak of both
// installations once, the user's). Sorted by name (localized,
// case-insensitive, stable). Never fails.
[[nodiscard]] QList<InstalledApp> installedApps();

// One bundle; nullopt when it has no readable Info.plist or no identifier,
// is Apple's own (identifier "com.apple." without an App Store receipt), or
// is this application.
[[nodiscard]] std::optional<InstalledApp> load(const QString &bundlePath);

// The code-signing team of a bundle. This system signs no bundles, so it is
// none unless a test fills the seam.
[[nodiscard]] std::optional<QString> teamID(const QString &bundlePath);
void setTeamIDReader(std::function<std::optional<QString>(const QString &bundlePath)> reader);

// The identifiers of the bundles nested in the application (.app, .appex,
// .xpc down to 8 levels below Contents, never inside frameworks, libraries,
// localisations, interface files, asset catalogues or shader libraries) and
// the names in Contents/Library/LaunchServices. Each once, in no set order.
// `bundle` is the file system's bytes; a helper's name that is not text is
// its bytes' key (NativePath::key).
[[nodiscard]] QStringList embeddedIDs(const QByteArray &bundle);

// The identifier a bundle's Info.plist gives (Contents/Info.plist, or
// Info.plist at the top of a flat bundle); nullopt when it has none.
[[nodiscard]] std::optional<QString> bundleIdentifier(const QString &bundlePath);

} // namespace AppScanner
