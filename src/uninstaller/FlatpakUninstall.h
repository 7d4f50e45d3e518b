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
    Done,           // flatpak said it removed the application, and it is gone
    Missing,        // there is no flatpak here to ask
    Failed,         // flatpak refused or failed (a password not given among the reasons)
    TimedOut,       // flatpak was still running at the time-out and was ended
    StillInstalled, // flatpak said it removed the application, but it is still installed
    FailedRemoved,  // flatpak failed, yet the application is gone (a related ref it could not remove)
    NotAnId,        // its id is none Flatpak allows (FlatpakId): flatpak was not run
};

struct Result {
    Outcome outcome = Outcome::Done;
    // Flatpak's own last words when it did not remove the application; ""
    // when it said nothing. For NotAnId, the id.
    QString words = {};
    // All Flatpak printed, as far as it was kept (its last 64 KB), for
    // reading whole; "" when it said nothing or did not run.
    QString output = {};
    friend bool operator==(const Result &, const Result &) = default;
};

// "uninstall", "--noninteractive", "--user" or "--system", "--" and the id.
[[nodiscard]] QStringList arguments(const InstalledApp &app);

// Runs flatpak, looked up on the PATH, with those arguments, for `limit`
// at most, then looks whether the application is really gone. An id
// Flatpak does not allow is never handed to it: NotAnId.
[[nodiscard]] Result run(const InstalledApp &app, std::chrono::milliseconds limit = timeout);

// Whether there is a flatpak on the PATH to run.
[[nodiscard]] bool found();

// Whether Flatpak still has the application deployed, as its installation
// folder shows it.
[[nodiscard]] bool stillInstalled(const InstalledApp &app);

// Why nothing moved, in words for the page, Flatpak's own among them; ""
// for Done.
[[nodiscard]] QString text(const Result &result);
// The same in the few words of the island's note; "" for Done.
[[nodiscard]] QString note(Outcome outcome);

} // namespace FlatpakUninstall
