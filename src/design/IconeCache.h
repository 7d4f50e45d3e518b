#pragma once

#include <QImage>
#include <QString>

// The icon of a file, folder or application at a point size, rendered once
// into a bitmap of twice the size in pixels and kept for the process. Keys
// are path + "#" + the size truncated to a whole number, so 22 and 22.5
// share one entry. When the cache holds more than 400 icons it is emptied
// at once before the next one goes in. Used on the GUI thread only.
//
// Icons come from the desktop's icon theme: an application's .desktop file
// gives its Icon= entry, anything else the icon of its type; where the
// theme has none, a generic icon of our own is drawn.
namespace IconeCache {

inline constexpr int capacity = 400;

// "" when `size` is not finite or does not fit a whole number: such sizes
// are never cached.
[[nodiscard]] QString key(const QString &path, double size);
[[nodiscard]] QImage icone(const QString &path, double size);
[[nodiscard]] int count();

} // namespace IconeCache
