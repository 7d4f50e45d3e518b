#pragma once

#include "InstalledApp.h"

#include <QString>

// The picture that shows an installed application. Reads the disk (no
// picture is decoded here); any thread but the GUI's.
namespace AppIcons {

// A bundle's ICNS file that its Info.plist names. For an AppImage or a
// Flatpak, the file its desktop entry's Icon= names: a path as it stands,
// or a name looked up in the hicolor theme of the user's icons and, for a
// Flatpak, of its own exports, the scalable picture first, then the
// largest. "" when there is none.
[[nodiscard]] QString pictureOf(const InstalledApp &app);

// What shows an application: its picture file, or, without one, an
// AppImage's or a Flatpak's desktop entry, whose Icon= the icon theme draws;
// an empty path when neither is there.
struct Source {
    QString path;
    bool picture = false;
    bool operator==(const Source &) const = default;
};
[[nodiscard]] Source sourceOf(const InstalledApp &app);

// The picture named `name` in the hicolor theme below `iconsFolder` (a
// ".../share/icons" folder): "<size>/apps/<name>.svg" or ".png", the
// scalable one first, then the largest size. "" when there is none.
[[nodiscard]] QString themePicture(const QString &iconsFolder, const QString &name);

} // namespace AppIcons
