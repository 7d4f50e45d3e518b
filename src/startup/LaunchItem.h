#pragma once

#include "ItemIdentity.h"
#include "NativePath.h"
#include "ProcessTable.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

// One startup entry found on disk: a launchd property list, an autostart
// entry or a systemd unit. Its identity is the path of its file.
struct LaunchItem {
    // The folder the file was found in; the page shows the raw value.
    enum class Domain { user, agent, daemon };
    // What kind of file it is, which decides how its service is stopped.
    enum class Source { launchd, autostart, systemd };
    // Why a broken item is broken.
    enum class Fault {
        none,
        programGone,      // the program it starts is not there
        commandMalformed, // its command line cannot be split into words
        programFolder,    // the program it names is a folder
        unknownFieldCode, // its command holds a field code no desktop knows ("%Z")
        noCommand,        // it would start, but names no program
        notAProgram,      // what it names is no file a program can be (a FIFO, a socket, a device)
        notExecutable,    // the program it starts has no right to run
    };

    QString url; // the file's path, for display
    QString label;
    std::optional<QString> program;
    Domain domain = Domain::user;
    QString owner;
    bool broken = false;
    Fault fault = Fault::none; // none exactly when not broken
    bool runAtLoad = false;
    bool running = false;
    // An autostart entry's: the processes the session started for it, in
    // the units it names for the entry, when the scan looked (what made it
    // running), which its removal stops.
    QList<ProcessIdentity> processes;
    // An autostart entry's program runs, but in processes that cannot be
    // told apart from ones the user started by hand: none is ended.
    bool runsIndistinct = false;
    Source source = Source::launchd;
    QByteArray path; // the same path as the file system's bytes, for actions
    // The folder holding the file, as the scan found it; a removal is held
    // to it. Without its identity (an item made by hand) the folder is
    // followed as it leads.
    SearchRoot folder;
    // The file (or link) itself as the scan found it, which a removal is
    // held to.
    std::optional<ItemIdentity> seen = {};
    // Autostart entries of the same name in the shared folders that this one
    // overrides: each would start in its place once this file is gone.
    QByteArrayList shadowed;
    // A unit whose file is not the user's (a package's) but that the user
    // switched on: the user's links that do it. Removing the item switches
    // it off with systemctl, which takes these links away; the file stays.
    QByteArrayList enablement;
    // Whether the page may offer to remove it: false for a unit of a package
    // that the system or the administrator switched on.
    bool removable = true;

    // The bytes to act on; an item made from a display path alone encodes it.
    [[nodiscard]] QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    // Stands for this file alone, also where two paths show the same text.
    [[nodiscard]] QString id() const { return NativePath::key(nativePath()); }
    friend bool operator==(const LaunchItem &, const LaunchItem &) = default;
};

// "Só você", "Todos os usuários", "Sistema (segundo plano)".
QString domainRawValue(LaunchItem::Domain domain);
// Exactly the three raw values; nullopt for any other text.
std::optional<LaunchItem::Domain> domainFromRawValue(const QString &text);
