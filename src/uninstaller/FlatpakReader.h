#pragma once

#include "InstalledApp.h"
#include "LastUsed.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Flatpak applications, read from the files of an installation as flatpak
// lays them out (app/<id>/current/active/: metadata, export/, files/),
// without running flatpak. Only reads; blocks; any thread.
namespace FlatpakReader {

// Metadata is a few hundred bytes; anything larger is not Flatpak's.
inline constexpr qint64 maxMetadata = 64 * 1024;
inline constexpr qint64 maxMetainfo = 1024 * 1024;

// The application id a metadata file declares (name= of its [Application]
// group); nullopt when it is not an application's metadata.
[[nodiscard]] std::optional<QString> applicationName(const QByteArray &metadata);

// The program a metadata file declares (command= of [Application]); "" when none.
[[nodiscard]] QString command(const QByteArray &metadata);

// The version of the first release an AppStream metainfo lists; "" when
// none (or it is not XML).
[[nodiscard]] QString releaseVersion(const QByteArray &metainfo);

// The applications of the installation at `installation` (the folder that
// holds "app" and "repo"), sorted by id. An application folder that is a
// link, whose metadata is missing, not a regular file, too large, or names
// another id, is left out.
[[nodiscard]] QList<InstalledApp> installed(const QString &installation, bool systemWide,
                                            const LastUsed::Reader &lastUsed);

// Whether the installation has a folder for the application `id`.
[[nodiscard]] bool isDeployed(const QString &installation, const QString &id);

// The user's installation, then the machine's.
[[nodiscard]] QList<InstalledApp> installed(const LastUsed::Reader &lastUsed);

} // namespace FlatpakReader
