#pragma once

#include "InstalledApp.h"
#include "LastUsed.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// AppImages: single-file applications kept directly in ~/Applications,
// ~/AppImages, ~/.local/bin or ~/bin. Never run to learn about them: the
// file's header says what it is, and the desktop entry that integrates it
// (a *.desktop in the user's applications folder whose Exec or TryExec
// names the file) says its name, identifier, version and icon. Only reads;
// blocks; any thread.
namespace AppImageReader {

// Whether the bytes begin like an AppImage: an ELF file with "AI" and the
// type 1 or 2 at offset 8.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// The name and version a file name gives: "Obsidian-1.5.3.AppImage" gives
// "Obsidian" and "1.5.3", "Tool-2.0-x86_64.AppImage" "Tool" and "2.0",
// "Tool.AppImage" "Tool" and "".
struct FileName {
    QString name;
    QString version;
    bool operator==(const FileName &) const = default;
};
[[nodiscard]] FileName parseFileName(const QString &fileName);

// The integrating entry of each program: the cleaned absolute path an
// entry's Exec or TryExec names, as its bytes' key (NativePath::key), to the
// entry's path as the file system's bytes. An integrator's entry
// ("appimagekit_<hash>-<name>.desktop") that names the program is surer than
// one that starts it as it is (by its TryExec, or an Exec of it and field
// codes alone); an entry that hands it arguments of its own only runs it and
// integrates nothing. Where two entries are as sure, neither is taken, and
// the file's own name stands.
[[nodiscard]] QHash<QString, QByteArray> integrations(const QString &applicationsFolder);

// The identifier an entry's file name gives: without ".desktop" and without
// the integrators' "appimagekit_<hash>-" prefix; its bytes' key
// (NativePath::key), so that names that differ in bytes give two.
[[nodiscard]] QString identifierOf(const QByteArray &entryPath);

// The AppImages directly in the AppImage folders, in folder order and then
// name order. A link is left out: it is not the application, and moving it
// would leave the application in place.
[[nodiscard]] QList<InstalledApp> installed(const LastUsed::Reader &lastUsed);

} // namespace AppImageReader
