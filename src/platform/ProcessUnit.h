#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// The systemd unit a process runs in, read from its cgroup, and what that
// unit says of who started it: the session's start of an autostart entry
// is told apart from the same program run by hand only by the unit the
// session named for that entry.
namespace ProcessUnit {

// The unit a /proc/<pid>/cgroup text names: the last component of the
// unified hierarchy's path ("0::/user.slice/…/app-x@autostart.service"),
// else of the systemd hierarchy's ("1:name=systemd:/…"). "" when neither
// names one (the root "/", a text of another shape).
[[nodiscard]] QString of(std::string_view cgroup);

// The same, read from `procRoot`/<pid>/cgroup; "" when it cannot be read.
[[nodiscard]] QString read(const QString &procRoot, qint32 pid);

// Whether processes in `unit` cannot be told apart from one another by
// who started them: no unit at all, or a login session's scope, which
// holds everything started from that login (a terminal, a desktop that
// starts its entries itself).
[[nodiscard]] bool indistinct(const QString &unit);

// A name escaped as systemd escapes it into a unit name: "/" becomes "-",
// and "-", "\", a leading "." and every byte but ASCII letters, digits,
// ":", "_" and "." are written "\xNN".
[[nodiscard]] QString escape(const QByteArray &name);

// Whether `unit` is one the session starts the autostart entry whose file
// is "<id>.desktop" in: the service systemd's autostart generator makes
// for it ("app-<id>@autostart.service"), or a scope a desktop named for
// it ("app-<launcher>-<id>-<random>.scope", "app-<id>-<random>.scope"),
// the id escaped as escape() does, so that it holds no "-".
[[nodiscard]] bool startedFor(const QString &unit, const QByteArray &id);

} // namespace ProcessUnit
