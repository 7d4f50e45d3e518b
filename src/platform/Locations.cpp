/*
 * Works out where the user's and the system's folders are, afresh on each call, from overrides,
 * environment variables and the home. The overrides live in one shared static object, where an
 * empty string means none is set. The getters build on each other, so an overridden home also
 * moves the data, config, state, cache and Trash folders, unless a narrower override applies. The
 * system root is separate: it shifts only paths that go through system().
 */
#include "Locations.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct Overrides {
    QString home;
    QString systemRoot;
    QString applicationSupport;
    QString cache;
    QString trashRoot;
    QString mountTable;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

// A folder of the XDG base directories: below the test home when one is
// set, else the variable's value, else `fallback` below the home. A
// relative value is invalid by the XDG rules and ignored.
QString xdgFolder(const char *variable, const QString &fallback)
{
    if (!overrides().home.isEmpty())
        return overrides().home + fallback;
    // An unset variable reads as an empty string, which is not absolute, so it falls through to
    // the home as well.
    const QString xdg = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + fallback;
}

} // namespace

namespace Locations {

QString home()
{
    return overrides().home.isEmpty() ? QDir::homePath() : overrides().home;
}

QString systemRoot()
{
    return overrides().systemRoot.isEmpty() ? QStringLiteral("/") : overrides().systemRoot;
}

QString system(const QString &absolutePath)
{
    const QString root = systemRoot();
    if (root == QLatin1String("/"))
        return absolutePath;
    // With the root "/tmp/r", "/proc" becomes "/tmp/r//proc", which cleaning turns into
    // "/tmp/r/proc".
    return QDir::cleanPath(root + QLatin1Char('/') + absolutePath);
}

QString applicationSupport()
{
    // The folder's own override wins over the test home, and either one keeps XDG_DATA_HOME from
    // being consulted.
    if (!overrides().applicationSupport.isEmpty())
        return overrides().applicationSupport;
    if (!overrides().home.isEmpty())
        return overrides().home + QStringLiteral("/.local/share");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString cache()
{
    if (!overrides().cache.isEmpty())
        return overrides().cache;
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

QString config()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString state()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
}

QStringList ownFolders()
{
    const QString own = QStringLiteral("/Varrelo");
    return {config() + own, applicationSupport() + own, state() + own, cache() + own,
            applicationSupport() + QStringLiteral("/Esfrelo")};
}

QStringList applicationFolders()
{
    return {system(QStringLiteral("/Applications")), home() + QStringLiteral("/Applications")};
}

QStringList appImageFolders()
{
    const QString h = home();
    return {h + QStringLiteral("/Applications"), h + QStringLiteral("/AppImages"), h + QStringLiteral("/.local/bin"),
            h + QStringLiteral("/bin")};
}

QStringList dataFolders()
{
    QStringList folders{applicationSupport()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // Paths are compared after cleaning and rerooting, so "/usr/share/:/usr/share:share" adds one
    // folder: the second is a duplicate and the third is relative. The user's data folder stays
    // first, and the rest keep the variable's order.
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir) && !folders.contains(system(QDir::cleanPath(dir))))
            folders.append(system(QDir::cleanPath(dir)));
    return folders;
}

QStringList applicationEntryFolders()
{
    QStringList folders = dataFolders();
    for (QString &folder : folders)
        folder += QStringLiteral("/applications");
    return folders;
}

QString userFlatpak()
{
    return applicationSupport() + QStringLiteral("/flatpak");
}

QString systemFlatpak()
{
    return system(QStringLiteral("/var/lib/flatpak"));
}

QStringList flatpakEntryFolders()
{
    const QString exported = QStringLiteral("/exports/share/applications");
    return {userFlatpak() + exported, systemFlatpak() + exported};
}

QString trashRoot()
{
    if (!overrides().trashRoot.isEmpty())
        return overrides().trashRoot;
    return applicationSupport() + QStringLiteral("/Trash");
}

QString proc()
{
    return system(QStringLiteral("/proc"));
}

QString mountTable()
{
    // This path does not go through system(), so a changed system root leaves the mount table
    // alone; only setMountTable() redirects it.
    return overrides().mountTable.isEmpty() ? QStringLiteral("/proc/self/mountinfo") : overrides().mountTable;
}

QString trashFiles()
{
    return trashRoot() + QStringLiteral("/files");
}

QString trashInfo()
{
    return trashRoot() + QStringLiteral("/info");
}

// Each setter takes effect at the next getter call, and passing an empty string drops the override
// again.
void setHome(const QString &path) { overrides().home = path; }
void setSystemRoot(const QString &path) { overrides().systemRoot = path; }
void setApplicationSupport(const QString &path) { overrides().applicationSupport = path; }
void setCache(const QString &path) { overrides().cache = path; }
void setTrashRoot(const QString &path) { overrides().trashRoot = path; }
void setMountTable(const QString &path) { overrides().mountTable = path; }

} // namespace Locations
