#pragma once

#include "Process.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The one place a user's systemd unit is switched off and stopped
// ("systemctl --user disable --now"), for the startup page and the
// uninstaller alike. A unit whose file leaves is switched off only once that
// file is in the Trash (switchOffMoved, from the move's own step), never
// while another file of its name loads in its place; switchOff alone is for
// a unit whose file stays (a package's, that the user switched on). A name
// systemd would not read as one unit is never handed to systemctl, and a
// name always goes after "--". `run` stands in for the tool in tests; by
// default it is the system root's systemctl.
namespace UserUnits {

// Switches the user's unit `name` off and stops it. Why that did not
// happen, in words for a page ("o systemctl falhou"); nullopt when
// systemctl said it did, which the caller reads back from the disk.
[[nodiscard]] std::optional<QString> switchOff(const QString &name, const Process::Runner &run = {});

// What the switching off of a unit whose file went to the Trash came to.
struct Moved {
    // The file that loads under the unit's name now (a copy the moved one
    // overrode, or its template): the unit was left as it stands, with the
    // links that switch it on.
    std::optional<QByteArray> loaded;
    // Why systemctl did not switch it off; nullopt when it did, or when it
    // was not asked.
    std::optional<QString> failure;
};

// Switches off the user's unit whose file, named `name`, was just moved to
// the Trash: only when no file of that name loads any more, the moved one
// included. A file whose name is no unit's was loaded by none: nothing runs.
[[nodiscard]] Moved switchOffMoved(const QString &name, const Process::Runner &run = {});

} // namespace UserUnits
