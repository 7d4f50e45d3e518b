/*
 * Builds the list of installed applications and answers questions about single bundles.
 * installedApps walks the application folders, turns bundles into entries through loadWith,
 * appends AppImages and Flatpaks, then stamps the folders and sorts by name. load goes through the
 * same loadWith, so a single bundle meets the same refusals as a scanned one. bundleIdentifier,
 * which embeddedIDs uses for nested bundles, is looser: it also reads a flat bundle and does not
 * refuse Apple's identifiers. The team reader is the one piece of changeable shared state and sits
 * behind a mutex.
 */
#include "AppScanner.h"

#include "AppImageReader.h"
#include "FlatpakReader.h"

#include "LastUsed.h"
#include "Locations.h"
#include "NativePath.h"
#include "PropertyList.h"
#include "TreeWalk.h"
#include "TrashJob.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace AppScanner {

namespace {

struct TeamSeam {
    QMutex mutex;
    std::function<std::optional<QString>(const QString &)> reader;
};

TeamSeam &teamSeam()
{
    // A function-local static is built on first use, with the language guarding against two
    // threads building it at once.
    static TeamSeam seam;
    return seam;
}

QString extensionOf(const QByteArray &name)
{
    // The last dot decides: "Acme.v2.app" gives "app", and a name without a dot gives an empty
    // string. Case is kept, so "APP" does not equal "app".
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : QString::fromUtf8(name.mid(dot + 1));
}

bool isDirectory(const QByteArray &path)
{
    struct statx st;
    return TreeWalk::status(path, st, 0) && TreeWalk::isDirectory(st);
}

// What the desktop of the original system shows as one item and a walk of
// the application folders does not enter.
bool isPackage(const QByteArray &path, const QByteArray &name)
{
    // A Contents/Info.plist is enough, so a bundle without the .app ending is left unentered too.
    struct stat st {};
    return name.toLower().endsWith(".app") || ::stat((path + "/Contents/Info.plist").constData(), &st) == 0;
}

std::optional<QVariantMap> infoOf(const QString &bundlePath)
{
    // Contents/Info.plist wins; the one at the top is tried when the first gives no dictionary.
    if (auto info = PropertyList::readDictionary(bundlePath + QStringLiteral("/Contents/Info.plist")))
        return info;
    return PropertyList::readDictionary(bundlePath + QStringLiteral("/Info.plist"));
}

// The bundle at `bundle` (the file system's bytes, so a name that is not
// valid text is read, listed and moved as itself; shown decoded).
std::optional<InstalledApp> loadWith(const QByteArray &bundle, const LastUsed::Reader *lastUsed)
{
    // Unlike infoOf, this does not try the flat layout, so a bundle with its Info.plist at the top
    // is not listed as an application.
    const std::optional<QVariantMap> info = PropertyList::readDictionary(bundle + "/Contents/Info.plist");
    if (!info)
        return std::nullopt;
    const std::optional<QString> id = PropertyList::string(*info, QStringLiteral("CFBundleIdentifier"));
    // An empty identifier would claim every name beginning with a dot.
    if (!id || id->isEmpty())
        return std::nullopt;
    InstalledApp app;
    struct stat receipt {};
    // Must be known before the next test, which drops an identifier starting with "com.apple."
    // unless this receipt exists.
    app.isAppStore = ::stat((bundle + "/Contents/_MASReceipt").constData(), &receipt) == 0;
    if (id->startsWith(QLatin1String("com.apple.")) && !app.isAppStore)
        return std::nullopt;
    if (*id == QStringView(ownBundleID))
        return std::nullopt;

    // Comes before the lines below because bundlePath refers to app.url, and the last-used date is
    // looked up by it.
    app.locate(bundle);
    const QString &bundlePath = app.url;
    app.bundleID = *id;
    const QByteArray fileName = bundle.mid(bundle.lastIndexOf('/') + 1);
    // "Acme.app" has its last dot at 4 and becomes "Acme"; cutting at a dot at 0 would leave
    // nothing, so such a name is kept whole.
    const qsizetype dot = fileName.lastIndexOf('.');
    const QString nameKey = NativePath::key(dot > 0 ? fileName.left(dot) : fileName);
    app.name = NativePath::shownKey(nameKey);
    app.executable = PropertyList::string(*info, QStringLiteral("CFBundleExecutable"));
    app.version = PropertyList::string(*info, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    // The file name comes first, then the names from Info.plist, without absent or repeated ones:
    // "Acme.app" with CFBundleName "Acme" and executable "acme-bin" gives "Acme", "acme-bin".
    app.names.append(nameKey);
    for (const std::optional<QString> &candidate :
         {PropertyList::string(*info, QStringLiteral("CFBundleName")),
          PropertyList::string(*info, QStringLiteral("CFBundleDisplayName")), app.executable}) {
        if (candidate && !app.names.contains(*candidate))
            app.names.append(*candidate);
    }
    // A scan shares one reader across its bundles; load passes null and asks for a single date.
    app.lastUsed = lastUsed ? lastUsed->date(bundlePath) : LastUsed::date(bundlePath);
    if (Trash::lockedIn(bundle))
        app.heldWhy = TrashJob::lockedInText();
    return app;
}

// Entries directly in a root are level 1; a folder of level 1 that is not a
// package is entered, nothing of level 2 is.
void walkRoot(const QByteArray &folder, int level, const LastUsed::Reader &lastUsed, QSet<QString> &seen,
              QList<InstalledApp> &apps)
{
    for (const QByteArray &name : TreeWalk::list(folder)) {
        if (name.startsWith('.'))
            continue;
        const QByteArray path = folder + '/' + name;
        if (extensionOf(name) == QLatin1String("app")) {
            if (std::optional<InstalledApp> app = loadWith(path, &lastUsed)) {
                // Paths that lead to one bundle through links resolve to the same key and give one
                // entry. If realpath fails, the unresolved path is the key. The buffer comes from
                // malloc, hence std::free, which accepts null.
                char *real = ::realpath(path.constData(), nullptr);
                const QString resolved = NativePath::key(real ? QByteArray(real) : path);
                std::free(real);
                if (!seen.contains(resolved)) {
                    seen.insert(resolved);
                    apps.append(std::move(*app));
                }
            }
        }
        // The root's entries are level 1, so "Tools/Acme.app" is found while "Tools/Old/Acme.app"
        // is not.
        if (level < 2 && isDirectory(path) && !isPackage(path, name))
            walkRoot(path, level + 1, lastUsed, seen, apps);
    }
}

void walkContents(const QByteArray &folder, int level, QStringList &ids)
{
    static const QSet<QString> bundles = {QStringLiteral("app"), QStringLiteral("appex"), QStringLiteral("xpc")};
    static const QSet<QString> closed = {QStringLiteral("framework"), QStringLiteral("dylib"),
                                         QStringLiteral("lproj"),     QStringLiteral("nib"),
                                         QStringLiteral("storyboardc"), QStringLiteral("car"),
                                         QStringLiteral("metallib")};
    for (const QByteArray &name : TreeWalk::list(folder)) {
        if (name.startsWith('.'))
            continue;
        const QByteArray path = folder + '/' + name;
        const QString extension = extensionOf(name);
        if (bundles.contains(extension)) {
            if (std::optional<QString> id = bundleIdentifier(QFile::decodeName(path)); id && !ids.contains(*id))
                ids.append(*id);
        } else if (closed.contains(extension)) {
            continue;
        }
        // A nested bundle is walked as well once its identifier is taken, so an .xpc inside an
        // .appex is found. Skipping the closed kinds above is what keeps the walk out of them.
        if (level < 8 && isDirectory(path))
            walkContents(path, level + 1, ids);
    }
}

} // namespace

QList<InstalledApp> installedApps()
{
    const LastUsed::Reader lastUsed;
    QSet<QString> seen;
    QList<InstalledApp> apps;
    for (const QString &root : Locations::applicationFolders()) {
        // Marks where this root's applications begin, so the loop below gives the root to just
        // those the walk appended.
        const qsizetype before = apps.size();
        walkRoot(QFile::encodeName(root), 1, lastUsed, seen, apps);
        for (qsizetype i = before; i < apps.size(); ++i)
            apps[i].root = root;
    }
    apps += AppImageReader::installed(lastUsed);
    // A Flatpak installed for the user and for the machine is listed once,
    // the user's (found first).
    QSet<QString> flatpaks;
    for (InstalledApp &app : FlatpakReader::installed(lastUsed)) {
        if (!flatpaks.contains(app.bundleID)) {
            flatpaks.insert(app.bundleID);
            apps.append(std::move(app));
        }
    }

    // Each application folder as the scan found it, which an uninstall is
    // held to.
    QHash<QString, SearchRoot> stamps;
    for (InstalledApp &app : apps) {
        // Applications of one root share one stamp: the folder is stamped at its first application
        // and the later ones copy the result.
        auto stamp = stamps.find(app.root);
        if (stamp == stamps.end())
            stamp = stamps.insert(app.root, SearchRoot::stamp(QFile::encodeName(app.root)));
        app.searchedRoot = *stamp;
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries whose names compare equal keep the order of the scan: application
    // folders, then AppImages, then Flatpaks.
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp &a, const InstalledApp &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

std::optional<InstalledApp> load(const QString &bundlePath)
{
    return loadWith(QFile::encodeName(bundlePath), nullptr);
}

std::optional<QString> teamID(const QString &bundlePath)
{
    std::function<std::optional<QString>(const QString &)> reader;
    {
        // The lock covers the copy and not the call: QMutex is not recursive, so a reader that set
        // the seam again would otherwise deadlock.
        QMutexLocker lock(&teamSeam().mutex);
        reader = teamSeam().reader;
    }
    return reader ? reader(bundlePath) : std::nullopt;
}

void setTeamIDReader(std::function<std::optional<QString>(const QString &)> reader)
{
    QMutexLocker lock(&teamSeam().mutex);
    teamSeam().reader = std::move(reader);
}

QStringList embeddedIDs(const QByteArray &bundle)
{
    QStringList ids;
    const QByteArray contents = bundle + "/Contents";
    walkContents(contents, 1, ids);
    // Privileged helper tools, named after their identifiers.
    for (const QByteArray &name : TreeWalk::list(contents + "/Library/LaunchServices")) {
        // The file name itself is taken as the identifier, with no Info.plist read; one the walk
        // already gave is not added twice.
        const QString text = NativePath::key(name);
        if (!ids.contains(text))
            ids.append(text);
    }
    return ids;
}

std::optional<QString> bundleIdentifier(const QString &bundlePath)
{
    const std::optional<QVariantMap> info = infoOf(bundlePath);
    if (!info)
        return std::nullopt;
    std::optional<QString> id = PropertyList::string(*info, QStringLiteral("CFBundleIdentifier"));
    // An empty identifier is reported as none, so callers have a single case to handle.
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace AppScanner
