#include "HomeVolume.h"

#include "DiskInfo.h"
#include "Locations.h"

#include <QVariantMap>

QVariant HomeVolume::read()
{
    const std::optional<DiskInfo> disk = DiskInfo::of(Locations::home());
    if (!disk)
        return {};
    return QVariantMap{{QStringLiteral("total"), disk->total}, {QStringLiteral("free"), disk->free}};
}
