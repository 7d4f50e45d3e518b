#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <sys/stat.h>

// The application's own icon, drawn from the mascot and built into the
// resources: the program runs from its build folder, outside any icon theme.
namespace ApplicationIcon {

// The SVG in the resources.
[[nodiscard]] QString resource();

// The icon `pixels` square; any thread.
[[nodiscard]] QImage image(int pixels);

// For the windows: drawn crisp at whatever size the desktop asks.
[[nodiscard]] QIcon icon();

// Whether the file `st` describes (followed through links) is this
// running program.
[[nodiscard]] bool isRunningProgram(const struct stat &st);

} // namespace ApplicationIcon
