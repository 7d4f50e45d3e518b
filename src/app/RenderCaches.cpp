#include "RenderCaches.h"

#include "OwnFile.h"

#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace RenderCaches {

namespace {

// Our folder in the runtime folder, which the drivers are handed.
constexpr char folderName[] = "varrelo-shaders";

// Whether the runtime folder is on a disk of its own, which the home's
// filling cannot reach.
bool apart(const Devices &devices)
{
    return devices.runtime != 0 && devices.runtime != devices.home && devices.runtime != devices.cache;
}

// The device of the nearest folder of the absolute `path` that exists.
dev_t deviceOfNearest(QByteArray path)
{
    struct stat st {};
    while (stat(path.constData(), &st) != 0) {
        if (path == "/")
            return 0;
        const qsizetype slash = path.lastIndexOf('/');
        path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
    return st.st_dev;
}

bool setInEnvironment(const char *name)
{
    return qEnvironmentVariableIsSet(name);
}

} // namespace

Variables choose(const Devices &devices, const QByteArray &runtime, bool (*isSet)(const char *))
{
    const bool elsewhere = apart(devices);
    const QByteArray folder = runtime + '/' + folderName;
    Variables variables;
    // Mesa, and its older names for the same settings.
    if (!isSet("MESA_SHADER_CACHE_DIR") && !isSet("MESA_GLSL_CACHE_DIR") && !isSet("MESA_SHADER_CACHE_DISABLE")
        && !isSet("MESA_GLSL_CACHE_DISABLE")) {
        if (elsewhere) {
            variables.emplaceBack(QByteArray("MESA_SHADER_CACHE_DIR"), QByteArray(folder));
            // The runtime folder lives in memory: the cache keeps to a
            // small share of it.
            if (!isSet("MESA_SHADER_CACHE_MAX_SIZE") && !isSet("MESA_GLSL_CACHE_MAX_SIZE"))
                variables.emplaceBack(QByteArray("MESA_SHADER_CACHE_MAX_SIZE"), QByteArray("64M"));
        } else {
            variables.emplaceBack(QByteArray("MESA_SHADER_CACHE_DISABLE"), QByteArray("true"));
        }
    }
    // NVIDIA's driver.
    if (!isSet("__GL_SHADER_DISK_CACHE") && !isSet("__GL_SHADER_DISK_CACHE_PATH")) {
        if (elsewhere)
            variables.emplaceBack(QByteArray("__GL_SHADER_DISK_CACHE_PATH"), QByteArray(folder));
        else
            variables.emplaceBack(QByteArray("__GL_SHADER_DISK_CACHE"), QByteArray("0"));
    }
    return variables;
}

bool ownFolderIn(const QByteArray &runtime)
{
    return OwnFile::openFolder(QFile::decodeName(runtime), folderName, OwnFile::Create::Yes).valid();
}

void place()
{
    const QByteArray home = qgetenv("HOME");
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/'))
        cache = home + "/.cache";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    Devices devices;
    devices.home = home.startsWith('/') ? deviceOfNearest(home) : 0;
    devices.cache = deviceOfNearest(cache);
    struct stat st {};
    if (runtime.startsWith('/') && lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        devices.runtime = st.st_dev;
    if (apart(devices) && !ownFolderIn(runtime))
        devices.runtime = 0;
    for (const auto &[name, value] : choose(devices, runtime, setInEnvironment))
        setenv(name.constData(), value.constData(), 1);
}

} // namespace RenderCaches
