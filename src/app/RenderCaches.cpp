#include "RenderCaches.h"

#include "FileDescriptor.h"
#include "OwnFile.h"
#include "TreeWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace RenderCaches {

namespace {

// Our folder in the runtime folder, which the drivers are handed.
constexpr char folderName[] = "varrelo-shaders";
// The size of Mesa's cache index ("mesa_shader_cache/index"): a count of
// bytes, then 65,536 keys of 20 bytes.
constexpr off_t mesaIndexSize = 8 + 65536 * 20;
// Far more than the toolkit's programs of this application take: a disk
// with less is full, and its writes there would fail unseen.
constexpr qint64 programCacheRoom = 16 << 20;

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

// Looks at everything inside a cache folder of ours before a driver or the
// toolkit opens it by its path: what is this user's and not a plain folder
// or a file with something in it under one name goes; anything of another
// account's, or another mount, is refused.
class CacheCheck final : public TreeWalk::Visitor
{
public:
    explicit CacheCheck(dev_t device) : m_device(device) {}

    bool visit(const TreeWalk::Entry &e) override
    {
        if (e.st.stx_uid != getuid() || TreeWalk::isMountPoint(e.st, m_device)) {
            refuse(e.name, "another account's or another disk's");
            return false;
        }
        if (TreeWalk::isDirectory(e.st))
            return true;
        if (TreeWalk::isRegular(e.st) && e.st.stx_nlink == 1 && e.st.stx_size > 0)
            return false;
        // A link, a FIFO, a device, a second name of a file, or a file a
        // full disk left empty: unlinking the name leaves what it leads to
        // as it was.
        if (unlinkat(e.dirFd, e.name, 0) != 0)
            refuse(e.name, std::strerror(errno));
        return false;
    }

    // A folder that cannot be listed could hide anything a driver reaches
    // by its path.
    void leave(int, const char *name, bool opened) override
    {
        if (!opened)
            refuse(name, "a folder that cannot be listed");
    }

    bool refused = false;

private:
    void refuse(const char *name, const char *why)
    {
        qWarning("Shader cache off: %s in it is %s", name, why);
        refused = true;
    }

    const dev_t m_device;
};

// Mesa's cache index, made when missing and given all its room on the disk
// before Mesa maps it. False when the disk has no room for it.
bool backMesaIndex(int folderFd)
{
    if (mkdirat(folderFd, "mesa_shader_cache", 0700) != 0 && errno != EEXIST)
        return false;
    const FileDescriptor cache(openat(folderFd, "mesa_shader_cache", TreeWalk::openFlags));
    if (!cache)
        return false;
    const FileDescriptor index(
        openat(cache.get(), "index", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat st {};
    if (!index || fstat(index.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || st.st_nlink != 1)
        return false;
    if (const int error = posix_fallocate(index.get(), 0, std::max(st.st_size, mesaIndexSize))) {
        qWarning("Shader cache off: no room for its index - %s", std::strerror(error));
        return false;
    }
    return true;
}

// The cache folder `name` of ours in `base`, made when missing, opened
// without following a link, and everything inside it looked at; invalid
// when it may not be used.
FileDescriptor checkedFolder(const QString &base, const char *name)
{
    FileDescriptor folder = OwnFile::openFolder(base, name, OwnFile::Create::Yes);
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0)
        return {};
    CacheCheck check(st.st_dev);
    TreeWalk::Options options;
    options.mask = STATX_UID | STATX_NLINK | STATX_SIZE;
    options.reportLinks = true;
    options.sameDevice = false;
    const int walked = dup(folder.get());
    if (walked < 0 || !TreeWalk(check, options).run(walked) || check.refused)
        return {};
    return folder;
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
    const FileDescriptor folder = checkedFolder(QFile::decodeName(runtime), folderName);
    return folder && backMesaIndex(folder.get());
}

bool programCacheUsable(const QStringList &folders)
{
    for (const QString &path : folders) {
        const QFileInfo folder(path);
        const FileDescriptor checked = checkedFolder(folder.path(), QFile::encodeName(folder.fileName()).constData());
        struct statvfs disk {};
        if (!checked || fstatvfs(checked.get(), &disk) != 0)
            return false;
        if (qint64(disk.f_bavail) * qint64(disk.f_frsize) < programCacheRoom) {
            qWarning("Program cache off: its disk is full");
            return false;
        }
    }
    return true;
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
    // The toolkit keeps its programs in the shared cache folder, and in the
    // application's own once a write there failed. It finds them from
    // XDG_CACHE_HOME, else from the home: without a home they would lie in
    // the system's root folder, and a relative path below the working
    // folder, so it keeps none.
    const QString programs = QStringLiteral("/qtshadercache-") + QSysInfo::buildAbi();
    const QString shared = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const bool placed = (home.startsWith('/') || !qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        && QDir::isAbsolutePath(shared) && QDir::isAbsolutePath(own);
    if (!placed || !programCacheUsable({shared + programs, own + programs}))
        QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

} // namespace RenderCaches
