/*
 * Asks statvfs for a volume's block counts and turns them into bytes.
 */
#include "VolumeSpace.h"

#include <QFile>

#include <sys/statvfs.h>

std::optional<VolumeSpace> VolumeSpace::of(const QString &path)
{
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0 || s.f_frsize == 0)
        return std::nullopt;
    // Counts are in units of f_frsize: 1000 blocks of 4096 make 4096000 bytes.
    return VolumeSpace{qint64(s.f_blocks) * qint64(s.f_frsize), qint64(s.f_bavail) * qint64(s.f_frsize)};
}
