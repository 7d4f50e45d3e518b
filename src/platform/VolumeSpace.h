#pragma once

#include <QString>

#include <optional>

// The size of the volume holding a path, in bytes. `free` is what an
// ordinary user may still write (the blocks kept for root left out).
struct VolumeSpace {
    qint64 total = 0;
    qint64 free = 0;

    // None when the volume holding `path` cannot be asked.
    [[nodiscard]] static std::optional<VolumeSpace> of(const QString &path);
};
