/*
 * Turns the disk reading for the home folder into a QVariant map.
 */
#include "DiscoDaCasa.h"

#include "DiskInfo.h"
#include "Locations.h"

#include <QVariantMap>

QVariant DiscoDaCasa::ler()
{
    // Without a reading the caller gets an invalid QVariant, not zeros.
    const std::optional<DiskInfo> disco = DiskInfo::of(Locations::home());
    if (!disco)
        return {};
    return QVariantMap{{QStringLiteral("total"), disco->total}, {QStringLiteral("free"), disco->free}};
}
