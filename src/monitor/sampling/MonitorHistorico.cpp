#include "MonitorHistorico.h"

#include "Locations.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

HistoricoMonitor::HistoricoMonitor(SystemRoots roots) : m_sampler(roots), m_sensores(roots) {}

double HistoricoMonitor::agora()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000 - kReferenceOffset;
}

QString HistoricoMonitor::arquivo()
{
    const QString folder = Locations::applicationSupport() + QStringLiteral("/Varrelo");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/monitor-historico.json");
}

QByteArray HistoricoMonitor::encode(const QList<PontoMinuto> &pontos)
{
    QJsonArray array;
    for (const PontoMinuto &p : pontos) {
        QJsonObject v;
        for (auto it = p.v.constBegin(); it != p.v.constEnd(); ++it) {
            if (std::isfinite(it.value()))
                v.insert(it.key(), it.value());
        }
        array.append(QJsonObject{{QStringLiteral("t"), p.t}, {QStringLiteral("v"), v}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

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
        if (!element.isObject() || !t.isDouble() || !v.isObject())
            return std::nullopt;
        PontoMinuto p;
        p.t = t.toDouble();
        const QJsonObject values = v.toObject();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (!it.value().isDouble())
                return std::nullopt;
            p.v.insert(it.key(), it.value().toDouble());
        }
        out.append(p);
    }
    return out;
}

QList<PontoMinuto> HistoricoMonitor::carregar(double now)
{
    const QString path = arquivo();
    // A day of points is a few hundred kilobytes; the cap only stops a
    // runaway file. A FIFO, a device or a link in its place is never opened.
    constexpr qint64 maxFileSize = 8 << 20;
    const RegularFile::Content file = RegularFile::read(path, maxFileSize, RegularFile::Links::Refuse);
    if (file.status == RegularFile::Status::Missing)
        return {};
    const auto decoded = file.status == RegularFile::Status::Usable ? decode(file.bytes) : std::nullopt;
    if (!decoded) {
        const QString aside = path + QStringLiteral(".unreadable");
        QFile::remove(aside);
        QFile::rename(path, aside);
        return {};
    }
    const double cutoff = now - 86400;
    QList<PontoMinuto> out;
    for (const PontoMinuto &p : *decoded) {
        if (p.t > cutoff)
            out.append(p);
    }
    return out;
}

bool HistoricoMonitor::salvar(const QList<PontoMinuto> &pontos)
{
    QSaveFile file(arquivo());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(pontos));
    return file.commit();
}

std::optional<PontoMinuto> HistoricoMonitor::ler()
{
    const Snapshot s = m_sampler.sample();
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

QMap<Recurso, double> HistoricoMonitor::valores(const Snapshot &s, const std::optional<Temperaturas> &temps)
{
    QMap<Recurso, double> v;
    v.insert(Recurso::cpu, s.cpuUser + s.cpuSystem);
    v.insert(Recurso::memoria,
             double(std::max<qint64>(0, s.memTotal - s.memCached - s.memFree)) / double(std::max<qint64>(1, s.memTotal)) * 100);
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
