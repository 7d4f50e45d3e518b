#pragma once

#include "AppIdentity.h"
#include "InstalledApp.h"
#include "Leftover.h"

#include <QList>
#include <QString>

#include <optional>

// Everything one application left behind: the recognition data of an
// application, and the search of the user's and the system's Library
// folders, the cache and temporary folders and the installer receipts for
// what belongs to it. Only reads; every function blocks its caller and may
// run on any thread.
namespace LeftoverFinder {

// The identity of `app` measured against the installed list `others` (its
// own entry, found by location, is ignored). The signatures of the others
// are read only when the application has a team, and only until one shares
// it.
[[nodiscard]] AppIdentity identity(const InstalledApp &app, const QList<InstalledApp> &others);

// The characters of `text` as a reader counts them (grapheme clusters).
[[nodiscard]] int characterCount(const QString &text);

// The second piece of a reverse-DNS identifier as written, when the
// identifier has at least three non-empty pieces and that piece at least
// three characters.
[[nodiscard]] std::optional<QString> vendorOf(const QString &id);

// Whether the (lower-cased) text holds one of the fragments of a vendor's
// updater or background service: "update", "keystone", "rlz",
// "measurement", "consent", "crashpad", "brand".
[[nodiscard]] bool isVendorService(const QString &name);

// The leftovers of the application, largest first. A path inside the bundle
// is never one. Items that may also concern another installed application
// (a shared signing team, a vendor with another application) start unticked.
[[nodiscard]] QList<Leftover> find(const AppIdentity &identity);

// The item at `path`, found under `root`, as a leftover for `reason`, ticked
// when `on`: measured, and its owners judged as the move judges them. One
// the move would leave (a third account's entry in it, or a folder in it
// that could not be listed) says so in place of `reason`, unticked.
[[nodiscard]] Leftover measured(const QByteArray &path, const QString &place, const QString &reason, bool on,
                                const SearchRoot &root);

// The rest of the first non-empty line of `text` that begins with `prefix`,
// untrimmed; nullopt when no line does.
[[nodiscard]] std::optional<QString> firstLine(const QString &text, const QString &prefix);

} // namespace LeftoverFinder
