#pragma once

#include <QByteArrayList>
#include <QString>

// The cache folders this running application writes to: its own (named
// after it), the toolkit's compiled-shader cache and, when the process draws
// through Mesa, the driver's shader cache. No cleaner offers them: moving
// them away under a running process only makes it rebuild them, and fail to
// write meanwhile.
namespace OwnCaches {

// Where the caches lie, as the toolkit and the driver work them out.
struct Places {
    QString genericCache;   // the toolkit's shared cache folder ($XDG_CACHE_HOME, ~/.cache)
    QString appCache;       // the toolkit's cache folder of this application
    QString abi;            // the toolkit's build ABI, which names its shader cache
    bool mesa = false;      // the process has a Mesa driver loaded
    QString mesaCacheDir;   // MESA_SHADER_CACHE_DIR, else MESA_GLSL_CACHE_DIR
    QString xdgCacheHome;   // XDG_CACHE_HOME as set, even when relative
    QString home;           // HOME as set
    QString passwordHome;   // the account's home folder from the password database
};

// The folders for `places`, cleaned, as the file system's bytes: the first
// folder of the application's cache below the shared cache folder, the
// shader cache "qtshadercache-<abi>" in the shared and in the application's
// cache folder, and with Mesa its three cache folders ("mesa_shader_cache",
// "mesa_shader_cache_sf", "mesa_shader_cache_db") in the first of
// MESA_SHADER_CACHE_DIR, MESA_GLSL_CACHE_DIR and XDG_CACHE_HOME, else in
// both "$HOME/.cache" and the account's "~/.cache" (Mesa releases differ
// on which of the two they take).
[[nodiscard]] QByteArrayList folders(const Places &places);

// The places of this process, read now.
[[nodiscard]] Places current();

// folders(current()).
[[nodiscard]] QByteArrayList folders();

} // namespace OwnCaches
