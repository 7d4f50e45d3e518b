#include "HomeVolume.h"

#include "DiskInfo.h"
#include "Locations.h"

#include <QVariantMap>

QVariant HomeVolume::read()
{
    const std::optional<DiskInfo> disco = DiskInfo::of(Locations::home());
    if (!disco)
        return {};
    return QVariantMap{{QStringLiteral("total"), disco->total}, {QStringLiteral("free"), disco->free}};
}
