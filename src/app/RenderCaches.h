#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <sys/types.h>

// Where the GL stack keeps the shaders it compiled. Mesa maps its cache's
// index into memory: on a disk that fills while the window is open, the
// next write into that map kills the process (SIGBUS), and a disk cleaner is
// opened exactly when the disk is full. So the cache goes where the home's
// disk filling cannot reach it: a folder of ours, kept small, in the
// session's runtime folder when that is a real folder of this user on
// another disk than the home and its cache folder; otherwise it is off. A
// place the user chose (the driver's variables already set) is kept. The
// toolkit's own program cache in the home's cache folder writes through a
// link at its folder and misses a write a full disk refused, leaving an
// empty file under the final name: it is used only where its folders are
// ours and checked, on a disk with room to spare.
namespace RenderCaches {

// What stands where the choice is made: each folder's device, 0 when it is
// not a usable folder (the runtime folder must be a real folder of this
// user, not a link).
struct Devices {
    dev_t home = 0;
    dev_t cache = 0;
    dev_t runtime = 0;
};

// The variables to set, given the ones already set (`isSet` answers for a
// name) and where the folders lie; `runtime` is the runtime folder's path.
using Variables = QList<QPair<QByteArray, QByteArray>>;
[[nodiscard]] Variables choose(const Devices &devices, const QByteArray &runtime, bool (*isSet)(const char *));

// Whether our folder in the session's runtime folder `runtime` can hold
// the drivers' caches: made when missing, and then opened as every folder
// of ours is, without following a link, and used only when it is a folder
// of this user. A link at its name would have the drivers write wherever
// it points. The drivers then open what is inside by its path, links and
// all, so everything inside is looked at first, never through a link:
// folders and files of this user are kept (a file only under its one name),
// and anything else of this user's (a link, a FIFO, a device, a second
// name of a file) is unlinked, which leaves what it points to as it was.
// Something of another account's inside, or a mount, keeps the cache off.
// Mesa's index, which it maps into memory, is then given all its room on
// the disk, so a disk that fills can never leave a page of that map
// without a place to go (a write there would kill the process); a disk
// without that room keeps the cache off. Logs why it cannot.
[[nodiscard]] bool ownFolderIn(const QByteArray &runtime);

// Whether the toolkit's program cache may be used: each of its `folders`
// (absolute) made when missing and opened without following a link, a
// folder of this user, everything inside looked at as in ownFolderIn (a
// file a full disk left empty goes too), on a disk with room to spare.
[[nodiscard]] bool programCacheUsable(const QStringList &folders);

// Sets them for this process, and turns the toolkit's program cache off
// where it may not be used, or where its folders would not lie in a home
// (no home, or a relative one). Call before the GUI application is made, once
// the application has its name.
void place();

} // namespace RenderCaches
