#pragma once

#include "InstalledApp.h"

#include <QString>
#include <QStringList>

#include <chrono>

// Removing a Flatpak application, which only Flatpak can do: its files live
// in Flatpak's own repository, so they are never moved. Runs
// "flatpak uninstall" (the machine's installation asks for the password
// through polkit, as flatpak does); blocks; never on the GUI thread.
namespace FlatpakUninstall {

// Time for the password dialog of the machine's installation too.
inline constexpr std::chrono::minutes timeout{5};

enum class Outcome {
    Done,     // flatpak said it removed the application
    Missing,  // there is no flatpak here to ask
    Failed,   // flatpak refused or failed (a password not given among the reasons)
    TimedOut, // flatpak was still running at the time-out and was ended
};

// "uninstall", "--noninteractive", "--user" or "--system", and the id.
[[nodiscard]] QStringList arguments(const InstalledApp &app);

// Runs flatpak, looked up on the PATH, with those arguments.
[[nodiscard]] Outcome run(const InstalledApp &app);

// Why nothing moved, in words for the page; "" for Done.
[[nodiscard]] QString text(Outcome outcome);

} // namespace FlatpakUninstall
