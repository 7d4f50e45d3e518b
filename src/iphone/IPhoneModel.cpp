#include "IPhoneModel.h"

#include "Locations.h"

#include <QDir>
#include <QFile>

QString IPhoneModel::arquivo()
{
    const QString folder = Locations::applicationSupport() + QStringLiteral("/Esfrelo");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/iphone.json");
}

void IPhoneModel::loadCache()
{
    QFile file(arquivo());
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_snapshot = IPhoneSnapshot::fromJson(file.readAll());
    if (m_snapshot)
        emit snapshotChanged();
}
