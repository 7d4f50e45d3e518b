#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The systemd units that start by themselves, found as systemd itself finds
// them: a unit is enabled by links in the "*.wants" and "*.requires" folders
// of a configuration folder (or by an alias link beside them), and its file
// is the first of that name along the unit search path. The folders are read
// with their own links as systemd reads them (a link inside a ".wants"
// folder is read, never followed; a ".wants" that is itself a link is not
// entered). Only units that run something are kept: services, sockets,
// timers and path units. Paths are the file system's bytes.
namespace SystemdUnits {

// The folders of one scope (the user's session, or the system).
struct Folders {
    // Where this scope's own enabling is written ("systemctl --user enable"
    // writes ~/.config/systemd/user, "systemctl enable" /etc/systemd/system);
    // a regular unit file directly in it belongs to whoever configures the
    // scope.
    QString own;
    // The user scope only: /etc/systemd/user, where the administrator enables
    // units for every user ("systemctl --global enable"); empty otherwise.
    QString shared;
    // Where a unit's file is looked up by name, in order.
    QStringList search;
};

// The user's session and the system, their roots from Locations.
[[nodiscard]] Folders userFolders();
[[nodiscard]] Folders systemFolders();

// One enabled unit.
struct Unit {
    QString name;    // as systemctl lists it; a template for its instances ("getty@.service")
    QByteArray file; // where the search path finds it (a link there is read through)
    QByteArrayList ownLinks;    // the links in `own` that enable it
    QByteArrayList sharedLinks; // the links in `shared` that enable it
    bool wanted = false;        // some link is in a ".wants" or ".requires" folder, not only an alias
    // `file` is a regular file directly in `own`, or in `shared`.
    bool fileInOwn = false;
    bool fileInShared = false;
    friend bool operator==(const Unit &, const Unit &) = default;
};

// Every enabled unit of the scope, in the order their first link was found.
// A unit with no file along the search path, or masked (a link to
// /dev/null or an empty file), is not enabled.
[[nodiscard]] QList<Unit> enabled(const Folders &folders);

// The file a unit name loads from: the first folder of the search path
// with an entry of that name; nullopt when none has one or the unit is
// masked there.
[[nodiscard]] std::optional<QByteArray> find(const Folders &folders, const QString &name);

// The file systemd loads for a unit's name now: its own, else for an
// instance its template's; nullopt when there is none.
[[nodiscard]] std::optional<QByteArray> loadedFile(const Folders &folders, const QString &name);

// Whether `name` is one unit's name as systemd reads it (UnitName.h): the
// only names handed to systemctl, always after "--".
[[nodiscard]] bool isUnitName(const QString &name);

// The links in the scope's own folder that switch on the unit `name` (its
// instances too, for a template), whether or not its file is still there:
// what "systemctl disable" removes.
[[nodiscard]] QByteArrayList ownLinks(const Folders &folders, const QString &name);

// The template an instance comes from ("getty@tty1.service" gives
// "getty@.service"); other names as they are.
[[nodiscard]] QString templateOf(const QString &name);

} // namespace SystemdUnits
