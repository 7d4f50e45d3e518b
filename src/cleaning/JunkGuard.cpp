/*
 * Decides which folders and entries a junk search may offer by comparing them with the places to
 * keep, which the constructor works out. A place is held in two forms, the cleaned path and the
 * path with links resolved, and holds accepts a match in either. Callers turn a root into a Place,
 * put it through rootRefusal, and then ask entry about the names directly inside it.
 */
#include "JunkGuard.h"

#include "Locations.h"
#include "NativePath.h"
#include "OwnCaches.h"
#include "UserDirs.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>

JunkGuard::JunkGuard()
    : JunkGuard([] {
          Places places;
          places.home = QFile::encodeName(Locations::home());
          places.trash = QFile::encodeName(Locations::trashRoot());
          places.userFolders = UserDirs::all();
          places.userFolders << QFile::encodeName(Locations::config())
                             << QFile::encodeName(Locations::applicationSupport());
          places.ownCaches = OwnCaches::folders();
          return places;
      }())
{
}

JunkGuard::JunkGuard(const Places &places)
    : m_home(placeOf(places.home)), m_trash(placeOf(places.trash))
{
    m_folders = placesOf(places.userFolders);
    m_ownCaches = placesOf(places.ownCaches);
}

JunkGuard::Place JunkGuard::placeOf(const QByteArray &path)
{
    Place place;
    place.lexical = NativePath::clean(path);
    char resolved[PATH_MAX];
    place.real = realpath(place.lexical.constData(), resolved) ? QByteArray(resolved) : place.lexical;
    return place;
}

bool JunkGuard::holds(const Place &outer, const Place &inner)
{
    return NativePath::isWithin(inner.real, outer.real) || NativePath::isWithin(inner.lexical, outer.lexical);
}

QString JunkGuard::rootRefusal(const Place &place) const
{
    if (!NativePath::isWithin(place.lexical, m_home.lexical) || place.lexical == m_home.lexical)
        return place.lexical == m_home.lexical ? QStringLiteral("it is the home folder")
                                               : QStringLiteral("it lies outside the home folder");
    // The root is written below the home folder by now, so this catches a link leading back:
    // /home/u/cache pointing to /home is refused.
    if (holds(place, m_home))
        return QStringLiteral("it is or holds the home folder");
    if (holds(place, m_trash))
        return QStringLiteral("it holds the Trash");
    // Only the folder itself is refused. A root that merely holds one is accepted, because entry
    // then protects the child on the way to it.
    for (const Place &folder : m_folders)
        if (place.real == folder.real || place.lexical == folder.lexical)
            return QStringLiteral("it is one of the user's own folders");
    return {};
}

JunkGuard::Entry JunkGuard::entry(const Place &root, const QByteArray &name) const
{
    if (isTrashName(name))
        return Entry::Protected;
    // An entry is never followed: it is what its folder holds under its name.
    const Place place{root.lexical + '/' + name, root.real + '/' + name};
    // Checked before the own caches, so an entry holding both a user folder and an own cache
    // counts as Protected.
    if (holds(place, m_trash) || holdsAny(place, m_folders))
        return Entry::Protected;
    if (holdsAny(place, m_ownCaches))
        return Entry::OwnCache;
    return Entry::Junk;
}

QList<JunkGuard::Place> JunkGuard::placesOf(const QByteArrayList &paths)
{
    QList<Place> places;
    for (const QByteArray &path : paths)
        places.append(placeOf(path));
    return places;
}

bool JunkGuard::holdsAny(const Place &place, const QList<Place> &places)
{
    return std::any_of(places.begin(), places.end(), [&place](const Place &inner) { return holds(place, inner); });
}

bool JunkGuard::isTrashName(const QByteArray &name)
{
    if (name == ".Trash")
        return true;
    // 7 is the length of the prefix, so the bare prefix is no match; .Trash-1000 is one and
    // .Trash-10a is not.
    if (!name.startsWith(".Trash-") || name.size() == 7)
        return false;
    for (qsizetype i = 7; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}
