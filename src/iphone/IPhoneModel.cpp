#include "IPhoneModel.h"

#include "Later.h"
#include "Locations.h"
#include "OwnFile.h"

#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Its folder is made by the first reading saved, never by a start.
OwnFile::Place place()
{
    return {Locations::applicationSupport(), "Esfrelo", "iphone.json"};
}

} // namespace

IPhoneModel::IPhoneModel(QObject *parent)
    : QObject(parent)
    , m_reader([] { return IPhoneReader::read(); })
{
}

QString IPhoneModel::arquivo()
{
    return place().path();
}

void IPhoneModel::loadCache()
{
    // A reading with a few hundred apps is tens of kilobytes, and none the
    // reader makes passes the cap. The file is ours and replaced by a
    // rename, so a link in its place is not ours.
    const RegularFile::Content cache = OwnFile::read(place(), IPhoneSnapshot::maxJsonBytes);
    if (cache.status != RegularFile::Status::Usable)
        return;
    setSnapshot(IPhoneSnapshot::fromJson(cache.bytes));
}

void IPhoneModel::read()
{
    if (m_reading)
        return;
    setReading(true);
    setProblema(std::nullopt);
    // A reading is saved where it was made: a flush to a busy disk would
    // hold the window.
    whenDone(QtConcurrent::run([reader = m_reader] {
                 IPhoneReader::Outcome outcome = reader();
                 if (const auto *reading = std::get_if<IPhoneSnapshot>(&outcome))
                     save(*reading);
                 return outcome;
             }),
             this, [this](const IPhoneReader::Outcome &outcome) { apply(outcome); });
}

void IPhoneModel::apply(const IPhoneReader::Outcome &outcome)
{
    if (const auto *reading = std::get_if<IPhoneSnapshot>(&outcome)) {
        setSnapshot(*reading);
        setLive(true);
        setFaltaFerramenta(false);
    } else {
        const auto &problem = std::get<IPhoneReader::Problema>(outcome);
        setLive(false);
        switch (problem.kind) {
        case IPhoneReader::Problema::SemFerramentas:
            setFaltaFerramenta(true);
            break;
        case IPhoneReader::Problema::SemIPhone:
            setProblema(QStringLiteral("Não achei o iPhone. Ele precisa estar no mesmo Wi-Fi (e desbloqueado) ou no cabo."));
            break;
        case IPhoneReader::Problema::Falhou:
            setProblema(problem.texto);
            break;
        }
    }
    setReading(false);
}

void IPhoneModel::save(const IPhoneSnapshot &snapshot)
{
    // A failed write keeps the old file, with a line in the log: the reading
    // is still shown, and the next start shows the previous cache.
    OwnFile::write(place(), snapshot.toJson(), OwnFile::Flush::ToDisk);
}

void IPhoneModel::setSnapshot(const std::optional<IPhoneSnapshot> &snapshot)
{
    if (m_snapshot == snapshot)
        return;
    m_snapshot = snapshot;
    emit snapshotChanged();
}

QVariantMap IPhoneModel::snapshotMap() const
{
    if (!m_snapshot)
        return {};
    const IPhoneSnapshot &s = *m_snapshot;
    QVariantList apps;
    for (const IPhoneSnapshot::App &a : s.apps)
        apps.append(QVariantMap{{QStringLiteral("bundleID"), a.bundleID},
                                {QStringLiteral("name"), a.name},
                                {QStringLiteral("appSize"), double(a.appSize)},
                                {QStringLiteral("dataSize"), double(a.dataSize)}});
    QVariantMap map{{QStringLiteral("name"), s.name},
                    {QStringLiteral("model"), s.model},
                    {QStringLiteral("iosVersion"), s.iosVersion},
                    {QStringLiteral("total"), double(s.total)},
                    {QStringLiteral("free"), double(s.free)},
                    {QStringLiteral("photos"), double(s.photos)},
                    {QStringLiteral("videos"), double(s.videos)},
                    {QStringLiteral("mediaCount"), s.mediaCount},
                    {QStringLiteral("charging"), s.charging},
                    {QStringLiteral("apps"), apps},
                    {QStringLiteral("date"), s.date},
                    {QStringLiteral("via"), s.via}};
    if (s.battery)
        map.insert(QStringLiteral("battery"), *s.battery);
    return map;
}

void IPhoneModel::setReading(bool value)
{
    if (m_reading == value)
        return;
    m_reading = value;
    emit readingChanged();
}

void IPhoneModel::setLive(bool value)
{
    if (m_live == value)
        return;
    m_live = value;
    emit liveChanged();
}

void IPhoneModel::setFaltaFerramenta(bool value)
{
    if (m_faltaFerramenta == value)
        return;
    m_faltaFerramenta = value;
    emit faltaFerramentaChanged();
}

void IPhoneModel::setProblema(const std::optional<QString> &value)
{
    if (m_problema == value)
        return;
    m_problema = value;
    emit problemaChanged();
}
