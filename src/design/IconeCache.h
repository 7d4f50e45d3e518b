#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

// The icon of a file, folder or application at a point size, rendered once
// into a bitmap of twice the size in pixels and kept for the process. Keys
// are path + "#" + the size truncated to a whole number, so 22 and 22.5
// share one entry. When the cache holds more than 400 icons it is emptied
// at once before the next one goes in.
//
// An icon is chosen by the file's name and kind alone, never by reading what
// the file holds: listing a file must not change its access time, which the
// large-files page shows as when it was last opened, and a huge file or a
// FIFO must not hold up the window. This program has its own icon (it sits in
// no icon theme). An application's .desktop entry gives its
// Icon= entry (read through the capped reader), anything else the icon of
// the type its extension names; where the theme has none, a generic icon of
// our own is drawn. The choice is made on a worker thread; the icon theme
// draws on the GUI thread.
namespace IconeCache {

inline constexpr int capacity = 400;

// "" when `size` is not finite or does not fit a whole number: such sizes
// are never cached.
[[nodiscard]] QString key(const QString &path, double size);

// What an icon shows: the kind of the file at the path, or the file itself,
// a picture (an application bundle's own icon file).
enum class Of { Kind, Picture };

// What an icon is drawn from, in order of preference.
struct Choice
{
    QImage picture;         // the picture file a desktop entry names, drawn
    QStringList themeNames; // icon theme names, tried in turn
    QString symbol;         // our own symbol: "app", "folder" or "doc"
};

// Chooses the icon of `path` to be drawn `pixels` square. Looks at the disk
// (the file's kind, a desktop entry's Icon= and the picture it names, or the
// picture itself): call it off the GUI thread.
[[nodiscard]] Choice choose(const QString &path, int pixels, Of of = Of::Kind);

// Draws a choice `pixels` square. The icon theme is the GUI thread's: call
// it there.
[[nodiscard]] QImage draw(const Choice &choice, int pixels);

// Tells the GUI thread's icons that one they asked for is made.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // `request` is what requestKey() gave for the icon.
    void ready(const QString &request, const QImage &image);
};

[[nodiscard]] Notifier *notifier();

// Names one icon being asked for: the cache key (a picture's marked apart),
// or for a size that is never cached the path and "#".
[[nodiscard]] QString requestKey(const QString &path, double size, Of of = Of::Kind);

// The icon of `path` at `size`, when it is in the cache. Otherwise null, and
// the icon is chosen on a worker thread and drawn on a later turn of the
// event loop, when the notifier's ready() brings it (it is then cached
// unless its size is unusable). Used on the GUI thread only.
[[nodiscard]] QImage icone(const QString &path, double size, Of of = Of::Kind);
[[nodiscard]] int count();

} // namespace IconeCache
