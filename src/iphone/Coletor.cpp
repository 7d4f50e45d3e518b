/*
 * Gathers one snapshot of the machine's state: load, memory, disk, battery, temperature, power
 * mode, uptime and the largest application groups. The values come through a table of functions,
 * by default readers of kernel files, system calls and the monitor's samplers, which coletar()
 * calls in turn. Two things live on between calls: the last CPU counters, because a load is the
 * difference between two readings, and the process list, which is regrouped only now and then. The
 * first snapshot therefore has no CPU share.
 */
#include "Coletor.h"

#include "AppGroup.h"
#include "IPhoneReader.h"
#include "Locations.h"
#include "ProcessScanner.h"
#include "RegularFile.h"
#include "Sensores.h"
#include "SystemStats.h"
#include "VolumeSpace.h"
#include "Words.h"

#include <QSysInfo>

#include <algorithm>
#include <ctime>

namespace {

// A system file by its absolute path, below the system root tests point at.
QByteArray kernelFile(const QString &absolutePath)
{
    return RegularFile::kernelFile(Locations::system(absolutePath));
}

QString kernelText(const QString &absolutePath)
{
    // Trimmed because kernel files usually end in a newline, which would break exact comparisons
    // such as the one with "low-power".
    return QString::fromUtf8(kernelFile(absolutePath)).trimmed();
}

std::optional<Coletor::Ticks> hostTicks()
{
    const QByteArray stat = RegularFile::kernelFile(SystemRoots().proc + QStringLiteral("/stat"));
    const auto total = KernelText::parseStat(std::string_view(stat)).total;
    if (!total)
        return std::nullopt;
    return Coletor::Ticks{total->user, total->system, total->idle, total->nice};
}

std::pair<qint64, qint64> hostMemory()
{
    const SystemMemory memory = ProcessScanner::systemMemory();
    return {memory.used, memory.total};
}

std::pair<qint64, qint64> homeDisk()
{
    const std::optional<VolumeSpace> space = VolumeSpace::of(Locations::home());
    // A volume that cannot be measured is reported as 0 free of 0 total.
    if (!space)
        return {0, 0};
    return {space->free, space->total};
}

std::optional<Coletor::Battery> hostBattery()
{
    const auto battery = StatsSampler::battery();
    return battery ? std::optional(Coletor::Battery{battery->percent, battery->charging}) : std::nullopt;
}

// The monitor's application groups with their processes' summed CPU and memory.
QList<Coletor::Group> appGroups()
{
    QList<Coletor::Group> out;
    for (const AppGroup &group : ProcessScanner::groups(ProcessScanner::processes())) {
        double cpu = 0;
        for (const ProcInfo &p : group.processes)
            cpu += p.cpu;
        out.append({group.name, cpu, group.totalMemory()});
    }
    return out;
}

// Seconds since boot, sleep included, as uptime counts them.
double sinceBoot()
{
    timespec t{};
    return ::clock_gettime(CLOCK_BOOTTIME, &t) == 0 ? double(t.tv_sec) + double(t.tv_nsec) / 1e9 : 0;
}

} // namespace

// The entries are matched to the fields of Sources by position, so their order must follow the
// declaration.
Coletor::Sources Coletor::machine()
{
    return {
        hostTicks,
        hostMemory,
        homeDisk,
        hostBattery,
        [] { return Temperatura::cpu(); },
        appGroups,
        [] { return kernelText(QStringLiteral("/sys/firmware/acpi/platform_profile")) == QLatin1String("low-power"); },
        // The kernel reports no system-wide thermal pressure level.
        [] { return 0; },
        sinceBoot,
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
    // Read once, so the snapshot's time and the age of the process list are judged by the same
    // instant.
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

    // Grouping all processes is the costly part, so the last list is reused until it is more than
    // 6000 ms old: read at 0 s, it still serves a call at 5 s and is rebuilt by one at 7 s.
    if (!m_ultimaLeituraProcessos.isValid() || m_ultimaLeituraProcessos.msecsTo(now) > 6000) {
        QList<Group> groups = m_sources.groups();
        // Largest memory first; the stable sort keeps groups of equal size in the order the source
        // gave them, and only the first six are kept.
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
    // A failed reading leaves the baseline alone, so the next share covers the longer interval.
    if (!ticks)
        return std::nullopt;
    // The counters only grow from boot, so the share is taken from differences: from busy 200 of
    // 1000 to busy 260 of 1200 gives 60 / 200 = 0.3. Requiring a larger total below also rules out
    // a division by zero when two calls see the same ticks.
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
    // The first path that yields text wins: the firmware's product name where there is a DMI
    // table, otherwise the device-tree model. With neither, the code is empty.
    for (const char *path : {"/sys/devices/virtual/dmi/id/product_name", "/sys/firmware/devicetree/base/model"}) {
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
        // Takes everything after the first "=", so a value may contain that sign itself, and drops
        // the quotes: NAME="Debian GNU/Linux" gives Debian GNU/Linux. PRETTY_NAME is not mistaken
        // for NAME, as the key must start the line.
        const QString value = line.section(QLatin1Char('='), 1).remove(QLatin1Char('"'));
        if (line.startsWith(QLatin1String("NAME=")))
            name = value;
        else if (line.startsWith(QLatin1String("VERSION_ID=")))
            version = value;
    }
    // Without a distribution name the kernel's first two version parts stand in:
    // "6.8.0-31-generic" gives "Linux 6.8".
    if (name.isEmpty())
        return QStringLiteral("Linux ") + QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 1);
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}
