#include "HomeVolume.h"

#include "HomeVolumeReading.h"

#include <QVariantMap>

namespace {

// A monitor pass shows a reading every few seconds while its page is open;
// the gauge shows that one rather than a reading of its own.
constexpr qint64 kShownLatelyMs = 10000;

} // namespace

QVariant HomeVolume::read()
{
    const std::optional<VolumeSpace> disk = HomeVolumeReading::instance().recentOrFresh(kShownLatelyMs);
    if (!disk)
        return {};
    return QVariantMap{{QStringLiteral("total"), disk->total}, {QStringLiteral("free"), disk->free}};
}
