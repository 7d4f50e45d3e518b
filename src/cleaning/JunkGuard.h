#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// What a junk scan never offers, whatever the environment makes of the
// category roots (a cache folder set to the home folder, to "/", to the data
// folder): worked out once from the places of this home. Paths are the file
// system's bytes and are compared as the real folders they name, so a root
// reached through a link is judged by where it leads.
class JunkGuard
{
public:
    // The places to keep: the home folder, the Trash, the user's own folders
    // (Documents, Desktop, ...), the configuration and data folders, and
    // the caches the running application is using.
    struct Places {
        QByteArray home;
        QByteArray trash;
        QByteArrayList userFolders; // the user's folders, configuration and data
        QByteArrayList ownCaches;
    };

    // The places of the current home and of this process.
    JunkGuard();
    explicit JunkGuard(const Places &places);

    // A folder as configured (cleaned) and as the real folder it names.
    struct Place {
        QByteArray lexical;
        QByteArray real; // every link resolved; the lexical path when it does not exist
    };
    [[nodiscard]] static Place placeOf(const QByteArray &path);

    // Why the folder `root` may not be a category root, for the log; empty
    // when it may. A root that lies outside the home folder, is the home
    // folder or holds it, holds the Trash, or is one of the user's folders
    // is refused whole.
    [[nodiscard]] QString rootRefusal(const Place &root) const;

    enum class Entry {
        Junk,       // may be offered
        Protected,  // a Trash folder, or one of the user's folders or one holding them: refused, worth a log line
        OwnCache,   // a cache the running application uses: left out
    };
    // What the entry `name` directly inside the accepted root `root` is.
    [[nodiscard]] Entry entry(const Place &root, const QByteArray &name) const;

    [[nodiscard]] static QList<Place> placesOf(const QByteArrayList &paths);
    // Whether `place` is or holds one of `places`, as written or as the real
    // folders they name.
    [[nodiscard]] static bool holdsAny(const Place &place, const QList<Place> &places);

    // A Trash folder by its name: ".Trash" (a disk's shared Trash) or
    // ".Trash-" followed by a user id (a disk's Trash of one user).
    [[nodiscard]] static bool isTrashName(const QByteArray &name);

private:
    static bool holds(const Place &outer, const Place &inner);

    Place m_home;
    Place m_trash;
    QList<Place> m_folders;
    QList<Place> m_ownCaches;
};
