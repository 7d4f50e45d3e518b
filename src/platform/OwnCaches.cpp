/*
 * Works out which cache folders this process uses. current() gathers the raw locations from the
 * toolkit, the environment, the password database and the process's own memory map; folders()
 * turns such a set into a list of clean paths without duplicates. Because folders() takes the
 * places as an argument, it can be given made-up ones.
 */
#include "OwnCaches.h"

#include "NativePath.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// The memory map of a process runs to a few hundred kilobytes.
constexpr qint64 maxMapsSize = 16 << 20;

// A relative value is resolved against the current folder, so the result is absolute, as
// NativePath::isWithin() needs.
QByteArray pathOf(const QString &path)
{
    return NativePath::clean(QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path)));
}

// Whether a Mesa driver is mapped into this process: its GL or EGL vendor
// library, a DRI or Gallium driver.
bool mesaLoaded()
{
    const QByteArray maps = RegularFile::read(QStringLiteral("/proc/self/maps"), maxMapsSize,
                                              RegularFile::Links::Follow).bytes;
    for (const char *library : {"_mesa.so", "_dri.so", "libgallium"})
        if (maps.contains(library))
            return true;
    return false;
}

QString accountHome()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when it has no fixed size to suggest, hence the fallback.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd *found = nullptr;
    // A user without an entry is not an error to getpwuid_r(): it returns 0 and leaves `found`
    // null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into `buffer`, so it is converted to a string of its own before the buffer
    // goes away.
    return QFile::decodeName(found->pw_dir);
}

} // namespace

namespace OwnCaches {

QByteArrayList folders(const Places &places)
{
    QByteArrayList folders;
    // Different sources often name the same folder, for instance HOME and the account's home, so
    // repeats are dropped here.
    const auto add = [&folders](const QByteArray &path) {
        if (!folders.contains(path))
            folders.append(path);
    };
    if (!places.genericCache.isEmpty() && !places.appCache.isEmpty()) {
        const QByteArray shared = pathOf(places.genericCache);
        const QByteArray own = pathOf(places.appCache);
        // The application's folder is the first one below the shared
        // folder ("Varrelo" of "Varrelo/Varrelo"), all of it ours.
        if (own != shared && NativePath::isWithin(own, shared)) {
            // With shared "/home/jo/.cache" (15 bytes) and own "/home/jo/.cache/Varrelo/Varrelo",
            // start is 16 and the next slash is at 23, which leaves "/home/jo/.cache/Varrelo".
            // With no further slash, own is already that first folder.
            const qsizetype start = shared == "/" ? 1 : shared.size() + 1;
            const qsizetype end = own.indexOf('/', start);
            add(end < 0 ? own : own.left(end));
        } else if (own != shared) {
            add(own);
        }
    }
    const QByteArray shaders = "qtshadercache-" + QFile::encodeName(places.abi);
    for (const QString &base : {places.genericCache, places.appCache})
        if (!base.isEmpty())
            add(pathOf(base) + '/' + shaders);
    if (places.mesa) {
        QStringList bases;
        // The first location that is set wins alone; the two homes are both used only when none
        // is.
        if (!places.mesaCacheDir.isEmpty())
            bases << places.mesaCacheDir;
        else if (!places.xdgCacheHome.isEmpty())
            bases << places.xdgCacheHome;
        else
            for (const QString &home : {places.home, places.passwordHome})
                if (!home.isEmpty())
                    bases << home + QStringLiteral("/.cache");
        for (const QString &base : bases)
            for (const char *name : {"mesa_shader_cache", "mesa_shader_cache_sf", "mesa_shader_cache_db"})
                add(pathOf(base) + '/' + name);
    }
    return folders;
}

Places current()
{
    Places places;
    places.genericCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    places.appCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    places.abi = QSysInfo::buildAbi();
    places.mesa = mesaLoaded();
    places.mesaCacheDir = qEnvironmentVariable("MESA_SHADER_CACHE_DIR");
    // A variable set to nothing counts as unset here, so the second name is still tried.
    if (places.mesaCacheDir.isEmpty())
        places.mesaCacheDir = qEnvironmentVariable("MESA_GLSL_CACHE_DIR");
    places.xdgCacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    places.home = qEnvironmentVariable("HOME");
    places.passwordHome = accountHome();
    return places;
}

QByteArrayList folders()
{
    return folders(current());
}

} // namespace OwnCaches
