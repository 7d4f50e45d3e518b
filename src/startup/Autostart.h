#pragma once

#include "ProcessTable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The XDG autostart rules, read as the desktops read them: entries of the
// same file name in several folders are one entry, the first folder's
// winning, and its keys decide whether it starts at log-in.
namespace Autostart {

// What the rules depend on besides the entry itself.
struct Context {
    // $XDG_CURRENT_DESKTOP, split at its colons.
    QStringList desktops;
    // The programs this user's processes run, as canonical paths, each with
    // the processes that run it.
    QHash<QString, QList<ProcessIdentity>> runningPrograms;
    // This user's processes by the unit each runs in (ProcessUnit::of),
    // "" for those whose unit could not be read.
    QHash<QString, QList<ProcessIdentity>> units = {};
};

// The context of this session, read from the environment and from `proc`.
[[nodiscard]] Context currentContext(const QString &proc);

// The autostart folders in the order they are read: the user's
// ($XDG_CONFIG_HOME/autostart) first, then each of $XDG_CONFIG_DIRS
// (/etc/xdg by default), resolved against the system root.
[[nodiscard]] QStringList folders();

// Whether an entry's [Desktop Entry] keys let it start at log-in: not Hidden,
// not switched off for GNOME, shown in one of `desktops` by OnlyShowIn and in
// none by NotShowIn, and with its TryExec program present.
[[nodiscard]] bool starts(const QHash<QString, QString> &entry, const QStringList &desktops);

// The canonical path of the program a command names: an absolute path as it
// is, a bare name looked up in $PATH; nullopt when there is none.
[[nodiscard]] std::optional<QString> resolve(const QString &program);

// What an entry's Exec runs, read as a process of it is read: a shell or
// another interpreter runs the first word after its options and their
// values ("sh ./x.sh", "python3 -u x.py"), and none when its words give it
// its code ("sh -c", "python3 -m").
struct Command {
    // The program it starts, "env" and its settings passed over; for an
    // interpreter given a script, that script, a relative one from
    // `folder` (or from PATH, where bash would find it there). nullopt when
    // Exec names none.
    std::optional<QString> program;
    // Whether a process running `program` is the entry's own: not for an
    // interpreter running code of its command line, nor one reading it.
    bool runsAsProgram = false;
    // `program` is a script an interpreter reads, not a program started
    // itself: it needs no right to run.
    bool script = false;
};
[[nodiscard]] Command commandOf(const QString &exec, const QString &folder);
// The same for a command already split into its words (a systemd unit's
// ExecStart, as DesktopEntry::unitCommand splits it).
[[nodiscard]] Command commandOf(QStringList words, const QString &folder);

// The programs run by the processes of this user under `proc`: each one's
// executable and, for a shell or another interpreter, the script it runs
// (the first word after its options and their values, as commandOf()
// reads it, relative to its working folder unless absolute), as canonical
// paths, each with the processes that run it.
[[nodiscard]] QHash<QString, QList<ProcessIdentity>> runningPrograms(const QString &proc);

// The processes of this user under `proc` by the unit each runs in.
[[nodiscard]] QHash<QString, QList<ProcessIdentity>> processUnits(const QString &proc);

} // namespace Autostart
