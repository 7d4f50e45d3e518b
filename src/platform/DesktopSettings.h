#pragma once

#include <QString>

#include <optional>

// Keys of the desktop's settings (GSettings, as GNOME keeps them), read
// through GIO in the process: no tool is started. Each answer is empty when
// the schema is not installed, has no such key or the key is of another
// type. Safe on any thread.
namespace DesktopSettings {

[[nodiscard]] std::optional<bool> flag(const char *schema, const char *key);
[[nodiscard]] std::optional<QString> text(const char *schema, const char *key);

// Tests read their own compiled schemas from `directory` in place of the
// installed ones; an empty directory goes back to the installed ones.
void useSchemas(const QString &directory);

} // namespace DesktopSettings
