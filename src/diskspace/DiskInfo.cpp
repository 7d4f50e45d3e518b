/*
 * Reduces a volume query to total and free bytes, passing its failure on as nullopt.
 */
#include "DiskInfo.h"

#include "VolumeSpace.h"

std::optional<DiskInfo> DiskInfo::of(const QString &path)
{
    const std::optional<VolumeSpace> space = VolumeSpace::of(path);
    if (!space)
        return std::nullopt;
    return DiskInfo{space->total, space->free};
}
