/*
 * Builds the points of the monitor's history and keeps them in a JSON file. `ler` turns one system
 * sample and one sensor reading into a point keyed by raw resource names; `salvar` encodes a list
 * of points and writes it, and `carregar` reads it back, dropping points outside the last day.
 * Decoding is strict about the file's structure but lenient about single figures, which are
 * clamped or dropped. The load and save paths share one location and one size cap. Nothing here
 * sets the pace: the caller decides when to read and save.
 */
#include "MonitorHistorico.h"

#include "Locations.h"
#include "OwnFile.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

OwnFile::Place place()
{
    return {Locations::applicationSupport(), "Varrelo", "monitor-historico.json"};
}

// A day of points is a few hundred kilobytes; the cap only stops a runaway
// file.
constexpr qint64 maxFileSize = 8 << 20;

} // namespace

HistoricoMonitor::HistoricoMonitor(SystemRoots roots) : m_sampler(roots), m_sensores(roots) {}

double HistoricoMonitor::agora()
{
    // Milliseconds become seconds before the shift, so Unix time 1000000000 is 21692800 here.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000 - kReferenceOffset;
}

QString HistoricoMonitor::arquivo()
{
    return place().path();
}

QByteArray HistoricoMonitor::encode(const QList<PontoMinuto> &pontos)
{
    QJsonArray array;
    for (const PontoMinuto &p : pontos) {
        QJsonObject v;
        for (auto it = p.v.constBegin(); it != p.v.constEnd(); ++it) {
            // JSON has no NaN or infinity, and Qt would write null, which `decode` refuses along
            // with the whole file. Leaving out one value keeps the rest readable.
            if (std::isfinite(it.value()))
                v.insert(it.key(), it.value());
        }
        array.append(QJsonObject{{QStringLiteral("t"), p.t}, {QStringLiteral("v"), v}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing on structure: one element of the wrong shape rejects the whole list. An empty
// array is valid and gives an empty list, which `carregar` must tell apart from a failure.
std::optional<QList<PontoMinuto>> HistoricoMonitor::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<PontoMinuto> out;
    for (const QJsonValue &element : doc.array()) {
        const QJsonObject o = element.toObject();
        const QJsonValue t = o.value(QStringLiteral("t"));
        const QJsonValue v = o.value(QStringLiteral("v"));
        // The lookups above are harmless on an element that is not an object, since toObject then
        // gives an empty one; this test is what rejects it.
        if (!element.isObject() || !t.isDouble() || !v.isObject())
            return std::nullopt;
        PontoMinuto p;
        p.t = t.toDouble();
        const QJsonObject values = v.toObject();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (!it.value().isDouble())
                return std::nullopt;
            // A figure out of range costs only itself; its point stays, even with no values left.
            if (const std::optional<double> value = withinRange(it.key(), it.value().toDouble()))
                p.v.insert(it.key(), *value);
        }
        out.append(p);
    }
    return out;
}

std::optional<double> HistoricoMonitor::withinRange(const QString &key, double value)
{
    // This has to come first: comparisons with NaN are false, so NaN would pass the rate limits
    // below.
    if (!std::isfinite(value))
        return std::nullopt;
    const std::optional<Recurso> recurso = Resources::fromRaw(key);
    if (!recurso)
        return value;
    switch (*recurso) {
    case Recurso::cpu:
    case Recurso::memoria:
    case Recurso::gpu:
    case Recurso::bateria:
        // A battery can report 101 %, two shares can round past 100.
        return std::clamp(value, 0.0, 100.0);
    case Recurso::disco:
    case Recurso::rede:
        if (value < 0 || value > kMaxRate)
            return std::nullopt;
        return value;
    case Recurso::temperatura:
        if (!Temperatura::plausible(value))
            return std::nullopt;
        return value;
    }
    return value;
}

QList<PontoMinuto> HistoricoMonitor::carregar(double now)
{
    const OwnFile::Place file = place();
    // Loading does not create the folder; without one there is simply no history.
    const FileDescriptor folder = OwnFile::openFolder(file.base, file.folder, OwnFile::Create::No);
    if (!folder)
        return {};
    // A FIFO, a device or a link in its place is never opened.
    const RegularFile::Content content = RegularFile::readOwn(folder.get(), file.name, maxFileSize);
    // A missing file is the normal first run, so it returns before the step that sets a bad file
    // aside.
    if (content.status == RegularFile::Status::Missing)
        return {};
    const bool usable = content.status == RegularFile::Status::Usable;
    const auto decoded = usable ? decode(content.bytes) : std::nullopt;
    if (!decoded) {
        OwnFile::setAside(folder.get(), file.name,
                          usable ? QStringLiteral("not a history") : RegularFile::describe(content.status));
        return {};
    }
    // A point dated after now, or at no finite time, was never recorded: at
    // the front of the list it would keep every later point from ageing
    // out, and the chart has no column for it.
    const double cutoff = now - 86400;
    QList<PontoMinuto> out;
    for (const PontoMinuto &p : *decoded) {
        // With now at 700000000 the cutoff is 699913600: a point exactly there is dropped, one at
        // now is kept. A NaN time fails both comparisons.
        if (p.t > cutoff && p.t <= now)
            out.append(p);
    }
    return out;
}

// The `&&` at the end fixes the order: the write is tried only once keepUnread has succeeded, and
// a failure of either gives false.
bool HistoricoMonitor::salvar(const QList<PontoMinuto> &pontos)
{
    const OwnFile::Place file = place();
    const FileDescriptor folder = OwnFile::openFolder(file.base, file.folder, OwnFile::Create::Yes);
    if (!folder)
        return false;
    // Written over, a history that could not be read would lose every point
    // in it.
    return OwnFile::keepUnread(folder.get(), file.name, RegularFile::checkOwn(folder.get(), file.name, maxFileSize))
           && OwnFile::write(folder.get(), file.name, encode(pontos), OwnFile::Flush::ToDisk);
}

std::optional<PontoMinuto> HistoricoMonitor::ler()
{
    const Snapshot s = m_sampler.sample();
    // Rates need two samples, so the first is taken and thrown away, before any sensor is read.
    // Later points cover the time since the previous call.
    if (m_primeira) {
        m_primeira = false;
        return std::nullopt;
    }
    PontoMinuto p;
    p.t = agora();
    const QMap<Recurso, double> values = valores(s, m_sensores.ler());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        p.v.insert(Resources::rawValue(it.key()), it.value());
    return p;
}

// A reading that is absent leaves its key out instead of storing zero, so a machine without a
// battery is not recorded as one at 0 %. Processor, memory, disk and network are always present.
QMap<Recurso, double> HistoricoMonitor::valores(const Snapshot &s, const std::optional<Temperaturas> &temps)
{
    QMap<Recurso, double> v;
    v.insert(Recurso::cpu, s.cpuUser + s.cpuSystem);
    // The lower bound of 1 on the divisor avoids dividing by zero when the total is unknown. With
    // 16 GB in total, 4 cached and 2 free, the result is 10 / 16 * 100 = 62.5.
    v.insert(Recurso::memoria,
             double(std::max<qint64>(0, s.memTotal - s.memCached - s.memFree)) / double(std::max<qint64>(1, s.memTotal)) * 100);
    // Both directions are added into one rate, so reads and writes cannot be told apart later; the
    // network figure works the same way.
    v.insert(Recurso::disco, s.diskRead + s.diskWrite);
    v.insert(Recurso::rede, s.netDown + s.netUp);
    if (s.gpu)
        v.insert(Recurso::gpu, *s.gpu);
    if (s.battery)
        v.insert(Recurso::bateria, double(s.battery->percent));
    if (temps && temps->chipMaximo)
        v.insert(Recurso::temperatura, *temps->chipMaximo);
    return v;
}
