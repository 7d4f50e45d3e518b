#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <sys/types.h>

// Where the GL stack keeps the shaders it compiled. Mesa maps its cache's
// index into memory: on a disk that fills while the window is open, the
// next write into that map kills the process (SIGBUS), and a disk cleaner is
// opened exactly when the disk is full. So the cache goes where the home's
// disk filling cannot reach it: a folder of ours, kept small, in the
// session's runtime folder when that is a real folder of this user on
// another disk than the home and its cache folder; otherwise it is off. A
// place the user chose (the driver's variables already set) is kept. The toolkit's own caches
// (compiled shaders, compiled QML) are written whole to a new file that is
// renamed into place and only read through their maps: a full disk merely
// leaves them unwritten.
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
// it points. Logs why it cannot.
[[nodiscard]] bool ownFolderIn(const QByteArray &runtime);

// Sets them for this process. Call before the GUI application is made.
void place();

} // namespace RenderCaches
