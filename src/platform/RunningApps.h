#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The applications the user is running, by the names people know them by.
namespace RunningApps {

// The names of this user's running processes: for each one, the Name of
// every desktop entry whose command is the process's executable, and the
// process's own short name. Read from /proc each call; any thread.
[[nodiscard]] QSet<QString> names();

// Calls `visit` with the folder of each process of this user under `proc`
// (the system's /proc, or a fixture's).
void forEachOwnProcess(const QString &proc, const std::function<void(const QString &folder)> &visit);

// Test seam: fixed names in place of /proc; nullopt restores the real reading.
void setOverride(std::optional<QSet<QString>> names);

} // namespace RunningApps
