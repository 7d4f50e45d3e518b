#pragma once

#include "Autostart.h"
#include "LaunchItem.h"
#include "Process.h"
#include "SystemdUnits.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The read-only half of the startup items: lists the launchd folders, the
// autostart entries and the systemd units of the user, of every user and of
// the system, and asks the service managers once which of them run. Keeps no
// state, changes nothing on disk, reports no errors; runs on any thread.
namespace LaunchItemScanner {

using Runner = Process::Runner;

// Every item found, broken ones first.
[[nodiscard]] QList<LaunchItem> scan();

// The labels with a process id in "launchctl list" output: the header line is
// skipped, and a line counts only with exactly three tab-separated fields whose
// first is not "-".
[[nodiscard]] QSet<QString> parseLaunchctlList(const QString &output);
// The unit names of "systemctl list-units --state=running --plain --no-legend"
// output: the first space-separated column of each line, and for an
// instance its template too, which runs while any instance does.
[[nodiscard]] QSet<QString> parseRunningUnits(const QString &output);

// The readers of one startup file take its path as the file system's bytes,
// so a name that is not valid text is read, listed and moved like any other.

// One property list. An unreadable file or one that is not a dictionary is
// read as an empty dictionary; `installed` says whether an application with a
// bundle identifier is installed.
[[nodiscard]] LaunchItem readPropertyList(const QByteArray &path, LaunchItem::Domain domain,
                                          const QSet<QString> &runningLabels,
                                          const std::function<bool(const QString &)> &installed);
// One autostart entry: it starts at log-in by the autostart rules; its
// program is what its command runs (Autostart::commandOf(), a relative
// script read from its Path= or the home folder), and it runs when one of
// the context's programs is that program.
[[nodiscard]] LaunchItem readAutostartEntry(const QByteArray &path, LaunchItem::Domain domain,
                                            const Autostart::Context &context);
// The autostart entries of `folders`, read in order: one item per file name,
// from the first folder that has it (the first folder is the user's, the rest
// shared); the files of that name in later folders are its `shadowed`.
[[nodiscard]] QList<LaunchItem> readAutostartFolders(const QStringList &folders, const Autostart::Context &context);
// One enabled systemd unit of `folders`, the user's session's when
// `personal`. Its program is what it runs, read as an autostart entry's
// Exec (an interpreter's script), or for a timer, socket or path unit what
// the service it starts runs; it is broken when that is missing. It runs
// when its service does (for
// a template, any instance of it). A unit of the user's own, or one only
// the user switched on, is theirs to remove; the administrator's own file
// is removed with the password, a package's not at all.
[[nodiscard]] LaunchItem readUnit(const SystemdUnits::Unit &unit, const SystemdUnits::Folders &folders, bool personal,
                                  const QSet<QString> &runningUnits);

// The owner: the outer application bundle's name when the program lies in
// one, otherwise the label.
[[nodiscard]] QString ownerOf(const std::optional<QString> &program, const QString &label);
// Broken first, then by lower-cased owner (composed, compared by code point);
// stable.
void sortItems(QList<LaunchItem> &items);

// The tool runner every startup-item command goes through (default:
// Trash::run); an empty function restores it. For tests.
void setRunner(Runner runner);
[[nodiscard]] Process::Result run(const QString &program, const QStringList &arguments);

} // namespace LaunchItemScanner
