#include "IPhonePage.h"

#include <algorithm>

namespace IPhonePage {

QList<Fatia> fatias(const IPhoneSnapshot &s)
{
    const qint64 used = std::max<qint64>(s.total - s.free, 0);
    qint64 appBytes = 0;
    for (const IPhoneSnapshot::App &a : s.apps)
        appBytes += a.appSize + a.dataSize;
    const qint64 media = s.photos + s.videos;
    const qint64 other = std::max<qint64>(used - appBytes - media, 0);
    return {{QStringLiteral("outros"), QStringLiteral("Sistema e outros"), other},
            {QStringLiteral("apps"), QStringLiteral("Apps"), appBytes},
            {QStringLiteral("fotos"), QStringLiteral("Fotos e vídeos"), media}};
}

QString batterySymbol(int percent, bool charging)
{
    if (charging)
        return QStringLiteral("battery.100.bolt");
    if (percent < 13)
        return QStringLiteral("battery.0");
    if (percent < 38)
        return QStringLiteral("battery.25");
    if (percent < 63)
        return QStringLiteral("battery.50");
    if (percent < 88)
        return QStringLiteral("battery.75");
    return QStringLiteral("battery.100");
}

bool quaseCheio(qint64 free, qint64 total)
{
    return double(free) / double(std::max<qint64>(total, 1)) < 0.05;
}

} // namespace IPhonePage

QVariantList IPhonePageText::fatias(const QVariantMap &snapshot)
{
    IPhoneSnapshot s;
    s.total = qint64(snapshot.value(QStringLiteral("total")).toDouble());
    s.free = qint64(snapshot.value(QStringLiteral("free")).toDouble());
    s.photos = qint64(snapshot.value(QStringLiteral("photos")).toDouble());
    s.videos = qint64(snapshot.value(QStringLiteral("videos")).toDouble());
    for (const QVariant &v : snapshot.value(QStringLiteral("apps")).toList()) {
        const QVariantMap a = v.toMap();
        s.apps.append({{}, {}, qint64(a.value(QStringLiteral("appSize")).toDouble()),
                       qint64(a.value(QStringLiteral("dataSize")).toDouble())});
    }
    QVariantList list;
    for (const IPhonePage::Fatia &f : IPhonePage::fatias(s))
        list.append(QVariantMap{{QStringLiteral("id"), f.id},
                                {QStringLiteral("titulo"), f.titulo},
                                {QStringLiteral("valor"), double(f.valor)}});
    return list;
}
