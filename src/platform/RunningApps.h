#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The applications the user is running, by the names people know them by.
namespace RunningApps {

// The names of this user's running processes: for each one, the Name of
// every desktop entry whose command is the process's executable, and the
// process's own short name. Read from the process table each call; any
// thread.
[[nodiscard]] QSet<QString> names();

// Test seam: fixed names in place of the process table; nullopt restores the real reading.
void setOverride(std::optional<QSet<QString>> names);

} // namespace RunningApps
