/*
 * Splits a reading's used space into the slices of the storage drawing, and picks the battery
 * symbol and the low-space flag. The rules live in the IPhonePage functions; IPhonePageText
 * rebuilds a record from the QML map, hands it to them and turns the slices back into maps.
 */
#include "IPhonePage.h"

#include "ByteCount.h"
#include "Symbols.h"

#include <algorithm>

namespace IPhonePage {

QList<Fatia> fatias(const IPhoneSnapshot &s)
{
    // Counts below 0 read as 0 and sums stop at the largest count, so
    // nothing here can overflow.
    const auto count = [](qint64 n) { return std::max<qint64>(n, 0); };
    const qint64 total = count(s.total);
    const qint64 free = count(s.free);
    // Free space above the capacity gives 0 used, not a negative figure.
    const qint64 used = total > free ? total - free : 0;
    qint64 appBytes = 0;
    for (const IPhoneSnapshot::App &a : s.apps)
        appBytes = ByteCount::add(appBytes, ByteCount::add(count(a.appSize), count(a.dataSize)));
    const qint64 media = ByteCount::add(count(s.photos), count(s.videos));
    const qint64 counted = ByteCount::add(appBytes, media);
    // With total 128, free 28, apps 40 and media 35, used is 100, counted is 75 and 25 is left for
    // the rest.
    const qint64 other = used > counted ? used - counted : 0;
    return {{QStringLiteral("outros"), QStringLiteral("Sistema e outros"), other},
            {QStringLiteral("apps"), QStringLiteral("Apps"), appBytes},
            {QStringLiteral("fotos"), QStringLiteral("Fotos e vídeos"), media}};
}

// Charging wins over the percent. The limits round to the nearest quarter: 12 shows empty, 13
// shows 25, 87 shows 75 and 88 shows full.
QString batterySymbol(int percent, bool charging)
{
    if (charging)
        return Symbols::name("battery.100.bolt");
    if (percent < 13)
        return Symbols::name("battery.0");
    if (percent < 38)
        return Symbols::name("battery.25");
    if (percent < 63)
        return Symbols::name("battery.50");
    if (percent < 88)
        return Symbols::name("battery.75");
    return Symbols::name("battery.100");
}

bool nearlyFull(qint64 free, qint64 total)
{
    // Doubles are needed because whole-number division would give 0 whenever free is below total.
    // 4 of 100 counts as nearly full, 5 of 100 does not.
    return double(free) / double(std::max<qint64>(total, 1)) < 0.05;
}

} // namespace IPhonePage

QVariantList IPhonePageText::fatias(const QVariantMap &snapshot)
{
    // QML's numbers are doubles; the largest count comes back as 2^63.
    const auto count = [](const QVariantMap &map, const QString &key) {
        // A missing key gives an invalid variant, which reads as 0 before the clamp.
        return ByteCount::clamped(map.value(key).toDouble());
    };
    IPhoneSnapshot s;
    s.total = count(snapshot, QStringLiteral("total"));
    s.free = count(snapshot, QStringLiteral("free"));
    s.photos = count(snapshot, QStringLiteral("photos"));
    s.videos = count(snapshot, QStringLiteral("videos"));
    for (const QVariant &v : snapshot.value(QStringLiteral("apps")).toList()) {
        const QVariantMap a = v.toMap();
        // The identifier and name stay empty because the slices use the sizes only.
        s.apps.append({{}, {}, count(a, QStringLiteral("appSize")), count(a, QStringLiteral("dataSize"))});
    }
    QVariantList list;
    for (const IPhonePage::Fatia &f : IPhonePage::fatias(s))
        list.append(QVariantMap{{QStringLiteral("id"), f.id},
                                {QStringLiteral("titulo"), f.titulo},
                                {QStringLiteral("valor"), double(f.valor)}});
    return list;
}
