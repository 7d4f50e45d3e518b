/*
 * Answers whether an application identifier is still known on this machine by testing it against
 * one lower-cased set. The first question fills that set from the application folders, the data
 * folders and both Flatpak installations; later questions to the same object reuse it, so an
 * application added meanwhile goes unseen. A function given to setOverride is asked first and
 * bypasses both the set and the disk.
 */
#include "AppLookup.h"

#include "AppScanner.h"
#include "Locations.h"
#include "TreeWalk.h"

#include <QFile>
#include <QMutex>

namespace {

struct Seam {
    QMutex mutex;
    std::function<bool(const QString &)> lookup;
};

Seam &seam()
{
    static Seam s;
    return s;
}

bool isDirectory(const QByteArray &path)
{
    struct statx st;
    return TreeWalk::status(path, st, 0) && TreeWalk::isDirectory(st);
}

// Bundles anywhere under an application folder; a bundle is not entered.
void collectBundles(const QByteArray &folder, int depth, QSet<QString> &known)
{
    // The root is listed at depth 1 and a folder is entered while depth is below 8, so bundles up
    // to eight levels down are found.
    constexpr int maxDepth = 8;
    for (const QByteArray &name : TreeWalk::list(folder)) {
        if (name.startsWith('.'))
            continue;
        const QByteArray path = folder + '/' + name;
        if (name.endsWith(".app")) {
            if (std::optional<QString> id = AppScanner::bundleIdentifier(QFile::decodeName(path)))
                known.insert(id->toLower());
        } else if (depth < maxDepth && isDirectory(path)) {
            collectBundles(path, depth + 1, known);
        }
    }
}

void collectNames(const QString &folder, const QByteArray &suffix, QSet<QString> &known)
{
    // "org.acme.Notes.desktop" loses its 8-byte suffix and is stored as "org.acme.notes"; without
    // a suffix the whole file name counts as the identifier.
    for (const QByteArray &name : TreeWalk::list(QFile::encodeName(folder))) {
        if (suffix.isEmpty() || name.endsWith(suffix))
            known.insert(QFile::decodeName(name.chopped(suffix.size())).toLower());
    }
}

QSet<QString> knownApplications()
{
    QSet<QString> known;
    for (const QString &root : Locations::applicationFolders())
        collectBundles(QFile::encodeName(root), 1, known);

    for (const QString &folder : Locations::dataFolders()) {
        collectNames(folder + QStringLiteral("/applications"), ".desktop", known);
        // Programs started by name on the session bus, as GNOME's and KDE's
        // own are.
        collectNames(folder + QStringLiteral("/dbus-1/services"), ".service", known);
    }

    collectNames(Locations::userFlatpak() + QStringLiteral("/app"), {}, known);
    collectNames(Locations::systemFlatpak() + QStringLiteral("/app"), {}, known);
    return known;
}

} // namespace

bool AppLookup::isInstalled(const QString &id)
{
    std::function<bool(const QString &)> lookup;
    {
        // Copied under the lock and called after its release, so the function may itself call
        // setOverride without a deadlock.
        QMutexLocker lock(&seam().mutex);
        lookup = seam().lookup;
    }
    if (lookup)
        return lookup(id);
    if (!m_known)
        m_known = knownApplications();
    return m_known->contains(id.toLower());
}

void AppLookup::setOverride(std::function<bool(const QString &)> lookup)
{
    QMutexLocker lock(&seam().mutex);
    seam().lookup = std::move(lookup);
}
