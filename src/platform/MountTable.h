#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

// The file systems mounted in this process's view, from the kernel's mount
// table (Locations::mountTable()).
namespace MountTable {

struct Mount {
    QByteArray point;  // where it is mounted, the file system's bytes
    QByteArray type;   // "ext4", "tmpfs", "proc", ...
    QByteArray source; // "/dev/sda1", "tmpfs", ...
    dev_t device = 0;  // the file system's device number, as stat reports it
    friend bool operator==(const Mount &, const Mount &) = default;
};

// The lines of a mountinfo text, in order; a line without a mount point or
// a type is skipped. Octal escapes in the mount point ("\040" for a space)
// are decoded.
[[nodiscard]] QList<Mount> parse(const QByteArray &mountinfo);

// The mounts now; empty when the table cannot be read.
[[nodiscard]] QList<Mount> read();

} // namespace MountTable
