#include "IPhoneSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// Strict readers: a value of the wrong type, or one the reader never keeps
// (a text longer than maxText), fails the record.
bool readString(const QJsonObject &o, const char *key, QString &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return false;
    out = v.toString();
    return out.size() <= IPhoneSnapshot::maxText;
}

// A number that is not whole or lies outside the field's type fails the
// record like a value of the wrong type.
template<typename Integer>
bool readInteger(const QJsonObject &o, const char *key, Integer &out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    // toInteger answers its fallback for anything that is not a whole qint64;
    // two fallbacks tell that apart from a stored value equal to one of them.
    const qint64 n = v.toInteger(0);
    if (n != v.toInteger(1))
        return false;
    if (n < std::numeric_limits<Integer>::min() || n > std::numeric_limits<Integer>::max())
        return false;
    out = Integer(n);
    return true;
}

// A byte count or a number of files: never below 0.
template<typename Integer>
bool readCount(const QJsonObject &o, const char *key, Integer &out)
{
    return readInteger(o, key, out) && out >= 0;
}

} // namespace

std::optional<IPhoneSnapshot> IPhoneSnapshot::fromJson(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    IPhoneSnapshot s;
    QString date;
    if (!readString(o, "name", s.name) || !readString(o, "model", s.model)
        || !readString(o, "iosVersion", s.iosVersion) || !readCount(o, "total", s.total)
        || !readCount(o, "free", s.free) || !readCount(o, "photos", s.photos)
        || !readCount(o, "videos", s.videos) || !readCount(o, "mediaCount", s.mediaCount)
        || !readString(o, "date", date) || !readString(o, "via", s.via))
        return std::nullopt;

    const QJsonValue battery = o.value(QLatin1String("battery"));
    if (!battery.isUndefined() && !battery.isNull()) {
        int b = 0;
        if (!readInteger(o, "battery", b))
            return std::nullopt;
        s.battery = b;
    }
    const QJsonValue charging = o.value(QLatin1String("charging"));
    if (!charging.isBool())
        return std::nullopt;
    s.charging = charging.toBool();

    s.date = QDateTime::fromString(date, Qt::ISODateWithMs);
    if (!s.date.isValid())
        s.date = QDateTime::fromString(date, Qt::ISODate);
    // A time without its zone names no instant: the writer always gives one.
    if (!s.date.isValid() || s.date.timeSpec() == Qt::LocalTime)
        return std::nullopt;

    const QJsonValue apps = o.value(QLatin1String("apps"));
    if (!apps.isArray() || apps.toArray().size() > maxApps)
        return std::nullopt;
    for (const QJsonValue &v : apps.toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject a = v.toObject();
        App app;
        if (!readString(a, "bundleID", app.bundleID) || !readString(a, "name", app.name)
            || !readCount(a, "appSize", app.appSize) || !readCount(a, "dataSize", app.dataSize))
            return std::nullopt;
        s.apps.append(app);
    }
    return s;
}

QByteArray IPhoneSnapshot::toJson() const
{
    // Counts are written as integers: a double cannot hold every 64-bit
    // count, and the reader refuses one that is not whole and in range.
    QJsonArray appList;
    for (const App &a : apps)
        appList.append(QJsonObject{{"bundleID", a.bundleID}, {"name", a.name},
                                   {"appSize", QJsonValue(a.appSize)}, {"dataSize", QJsonValue(a.dataSize)}});
    QJsonObject o{{"name", name}, {"model", model}, {"iosVersion", iosVersion},
                  {"total", QJsonValue(total)}, {"free", QJsonValue(free)}, {"photos", QJsonValue(photos)},
                  {"videos", QJsonValue(videos)}, {"mediaCount", mediaCount}, {"charging", charging},
                  {"apps", appList}, {"date", date.toUTC().toString(Qt::ISODate)}, {"via", via}};
    if (battery)
        o.insert(QLatin1String("battery"), *battery);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
