#include "IPhoneModel.h"

#include "Locations.h"
#include "RegularFile.h"

#include <QDir>

QString IPhoneModel::arquivo()
{
    const QString folder = Locations::applicationSupport() + QStringLiteral("/Esfrelo");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/iphone.json");
}

void IPhoneModel::loadCache()
{
    // A reading with a few hundred apps is tens of kilobytes. The file is
    // ours and replaced by a rename, so a link in its place is not ours.
    constexpr qint64 maxCacheSize = 4 << 20;
    const RegularFile::Content cache = RegularFile::read(arquivo(), maxCacheSize, RegularFile::Links::Refuse);
    if (cache.status != RegularFile::Status::Usable)
        return;
    m_snapshot = IPhoneSnapshot::fromJson(cache.bytes);
    if (m_snapshot)
        emit snapshotChanged();
}
