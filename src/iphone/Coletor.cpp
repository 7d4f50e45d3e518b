#include "Coletor.h"

#include "IPhoneReader.h"
#include "Locations.h"
#include "RegularFile.h"
#include "Words.h"

#include <QDir>
#include <QHash>
#include <QStorageInfo>
#include <QSysInfo>

#include <algorithm>
#include <unistd.h>

namespace {

// Kernel files are small; anything larger is not what we expect.
QByteArray kernelFile(const QString &absolutePath)
{
    const RegularFile::Content content =
        RegularFile::read(Locations::system(absolutePath), 1 << 20, RegularFile::Links::Follow);
    return content.status == RegularFile::Status::Usable ? content.bytes : QByteArray();
}

QString kernelText(const QString &absolutePath)
{
    return QString::fromUtf8(kernelFile(absolutePath)).trimmed();
}

std::optional<Coletor::Ticks> procStatTicks()
{
    const QByteArray stat = kernelFile(QStringLiteral("/proc/stat"));
    const QList<QByteArray> fields = stat.left(stat.indexOf('\n')).simplified().split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return std::nullopt;
    Coletor::Ticks t;
    t.user = fields[1].toULongLong();
    t.nice = fields[2].toULongLong();
    t.system = fields[3].toULongLong();
    t.idle = fields[4].toULongLong();
    return t;
}

qint64 meminfoBytes(const QByteArray &meminfo, const char *key)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (line.startsWith(key) && line.size() > qsizetype(strlen(key)) && line[qsizetype(strlen(key))] == ':')
            return line.mid(qsizetype(strlen(key)) + 1).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

std::pair<qint64, qint64> procMemory()
{
    const QByteArray meminfo = kernelFile(QStringLiteral("/proc/meminfo"));
    const qint64 total = meminfoBytes(meminfo, "MemTotal");
    const qint64 used = std::clamp<qint64>(total - meminfoBytes(meminfo, "MemAvailable"), 0, total);
    return {used, total};
}

std::optional<Coletor::Battery> powerSupplyBattery()
{
    const QString root = Locations::system(QStringLiteral("/sys/class/power_supply"));
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = QStringLiteral("/sys/class/power_supply/") + name;
        if (kernelText(folder + QStringLiteral("/type")) != QLatin1String("Battery"))
            continue;
        bool ok = false;
        const int percent = kernelText(folder + QStringLiteral("/capacity")).toInt(&ok);
        if (!ok)
            continue;
        return Coletor::Battery{percent, kernelText(folder + QStringLiteral("/status")) == QLatin1String("Charging")};
    }
    return std::nullopt;
}

// The package sensor when the kernel names one, else the first zone.
std::optional<double> thermalZoneCelsius()
{
    const QString root = Locations::system(QStringLiteral("/sys/class/thermal"));
    std::optional<double> first;
    for (const QString &name : QDir(root).entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs, QDir::Name)) {
        const QString folder = QStringLiteral("/sys/class/thermal/") + name;
        bool ok = false;
        const double milli = kernelText(folder + QStringLiteral("/temp")).toDouble(&ok);
        if (!ok)
            continue;
        const QString type = kernelText(folder + QStringLiteral("/type"));
        if (type.contains(QLatin1String("pkg")) || type.contains(QLatin1String("cpu"), Qt::CaseInsensitive))
            return milli / 1000.0;
        if (!first)
            first = milli / 1000.0;
    }
    return first;
}

// Processes grouped by their command name, with their resident memory.
QList<Coletor::Group> procGroups()
{
    const long page = sysconf(_SC_PAGESIZE);
    QHash<QString, qsizetype> index;
    QList<Coletor::Group> groups;
    const QString proc = Locations::system(QStringLiteral("/proc"));
    for (const QString &pid : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString name = kernelText(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        const QList<QByteArray> statm = kernelFile(QStringLiteral("/proc/") + pid + QStringLiteral("/statm")).split(' ');
        if (name.isEmpty() || statm.size() < 2)
            continue;
        const qint64 rss = statm[1].toLongLong() * page;
        const auto it = index.constFind(name);
        if (it == index.constEnd()) {
            index.insert(name, groups.size());
            groups.append({name, 0, rss});
        } else {
            groups[*it].memoria += rss;
        }
    }
    return groups;
}

std::pair<qint64, qint64> homeDisk()
{
    const QStorageInfo volume(Locations::home());
    if (!volume.isValid())
        return {0, 0};
    return {std::max<qint64>(volume.bytesAvailable(), 0), std::max<qint64>(volume.bytesTotal(), 0)};
}

} // namespace

Coletor::Sources Coletor::machine()
{
    return {
        procStatTicks,
        procMemory,
        homeDisk,
        powerSupplyBattery,
        thermalZoneCelsius,
        procGroups,
        [] { return kernelText(QStringLiteral("/sys/firmware/acpi/platform_profile")) == QLatin1String("low-power"); },
        // The kernel reports no system-wide thermal pressure level.
        [] { return 0; },
        [] { return kernelText(QStringLiteral("/proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble(); },
        [] { return QDateTime::currentDateTimeUtc(); },
    };
}

Coletor::Coletor(QString papel, Sources sources)
    : m_papel(std::move(papel))
    , m_sources(std::move(sources))
{
}

Sinais Coletor::coletar()
{
    Sinais s;
    s.papel = m_papel;
    s.nome = QSysInfo::machineHostName();
    if (s.nome.isEmpty())
        s.nome = Words::local(QStringLiteral("Mac"));
    s.modelo = modelo();
    s.sistema = sistema();
    const QDateTime now = m_sources.now();
    s.quando = now;
    s.cpu = cpu();
    std::tie(s.memUsada, s.memTotal) = m_sources.memory();
    std::tie(s.discoLivre, s.discoTotal) = m_sources.disk();
    s.termico = m_sources.thermal();
    s.economia = m_sources.lowPower();
    s.ligadoHa = m_sources.uptime();
    if (const auto battery = m_sources.battery()) {
        s.bateria = battery->percent;
        s.carregando = battery->charging;
    }
    s.temperatura = m_sources.temperature();

    if (!m_ultimaLeituraProcessos.isValid() || m_ultimaLeituraProcessos.msecsTo(now) > 6000) {
        QList<Group> groups = m_sources.groups();
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group &a, const Group &b) { return a.memoria > b.memoria; });
        m_processos.clear();
        for (qsizetype i = 0; i < std::min<qsizetype>(groups.size(), 6); ++i)
            m_processos.append({groups[i].nome, groups[i].cpu, groups[i].memoria});
        m_ultimaLeituraProcessos = now;
    }
    s.processos = m_processos;
    return s;
}

std::optional<double> Coletor::cpu()
{
    const auto ticks = m_sources.ticks();
    if (!ticks)
        return std::nullopt;
    const quint64 busy = ticks->user + ticks->system + ticks->nice;
    const quint64 total = busy + ticks->idle;
    std::optional<double> share;
    // Counters that went backwards give no share, only a new baseline.
    if (m_ultimaCPU && m_ultimaCPU->second < total && m_ultimaCPU->first <= busy)
        share = double(busy - m_ultimaCPU->first) / double(total - m_ultimaCPU->second);
    m_ultimaCPU = std::pair{busy, total};
    return share;
}

QString Coletor::codigo()
{
    for (const char *path : {"/sys/devices/virtual/dmi/id/product_name", "/proc/device-tree/model"}) {
        // The device-tree text ends in a NUL.
        const QString code = QString::fromUtf8(kernelFile(QLatin1String(path))).remove(QChar(0)).trimmed();
        if (!code.isEmpty())
            return code;
    }
    return {};
}

QString Coletor::modelo()
{
    return IPhoneReader::modelName(codigo());
}

QString Coletor::sistema()
{
    // The distribution's name and version, as os-release gives them.
    QString name;
    QString version;
    for (const QString &line : kernelText(QStringLiteral("/etc/os-release")).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1).remove(QLatin1Char('"'));
        if (line.startsWith(QLatin1String("NAME=")))
            name = value;
        else if (line.startsWith(QLatin1String("VERSION_ID=")))
            version = value;
    }
    if (name.isEmpty())
        return QStringLiteral("Linux ") + QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 1);
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}
