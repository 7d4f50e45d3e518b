/*
 * Samples the machine's load from /proc and /sys and fills a Snapshot. The KernelText parsers are
 * pure functions from text to numbers; StatsSampler reads the files, calls them, and turns running
 * counters into percentages and rates by comparing them with the previous call. It therefore has
 * to live across calls: its first sample has no CPU shares, disk rates or network rates. Disk and
 * network lines are filtered by callbacks that ask /sys which devices are real and remember the
 * answer by name. Memory, load average and battery are taken as they stand at the moment of the
 * call.
 */
#include "SystemStats.h"

#include "GPU.h"
#include "RegularFile.h"
#include "VolumeSpace.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

using namespace ProcText;

// The zero point is arbitrary, so the value has meaning just as a difference from another call.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int onlineCores()
{
    // sysconf gives -1 on failure; the floor of 1 keeps the result usable as a divisor or factor.
    return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

namespace KernelText {

namespace {

std::optional<CpuTicks> cpuFields(std::string_view line)
{
    std::size_t pos = 0;
    nextField(line, pos); // the "cpu"/"cpuN" label
    unsigned long long v[8] = {};
    int n = 0;
    // Reads up to eight counters and stops at the end of a shorter line, leaving the others 0; a
    // field that is no number voids the line. The guest columns further on are left out, as the
    // kernel already counts them in user and nice.
    for (; n < 8; ++n) {
        const std::string_view f = nextField(line, pos);
        if (f.empty())
            break;
        if (!toU64(f, v[n]))
            return std::nullopt;
    }
    // At least user, nice, system and idle are needed. "cpu 100 5 30 800 10 2 3 0" gives user 100,
    // nice 5, system 30 + 2 + 3 = 35 and idle 800 + 10 = 810; steal is read but enters no sum.
    if (n < 4)
        return std::nullopt;
    // user nice system idle iowait irq softirq steal
    return CpuTicks{v[0], v[2] + v[5] + v[6], v[3] + v[4], v[1]};
}

} // namespace

StatTicks parseStat(std::string_view text)
{
    StatTicks out;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        if (line.substr(0, 3) != "cpu")
            continue;
        const auto ticks = cpuFields(line);
        // A space right after "cpu" marks the line for the whole machine; core lines have a digit
        // there.
        if (line.size() > 3 && line[3] == ' ') {
            out.total = ticks;
        } else if (ticks) {
            // Cores are stored in line order. The kernel lists those online, so a position here
            // need not be the core's number.
            out.cores.push_back(*ticks);
        } else {
            // A malformed core line makes the per-core list unusable.
            out.cores.clear();
            // The total stays valid, because its line comes before the core lines.
            break;
        }
    }
    return out;
}

// Keys may come in any order. Unlisted ones are ignored, and one that is absent or unreadable
// leaves its field as MemInfo initialises it.
MemInfo parseMeminfo(std::string_view text)
{
    MemInfo m;
    bool haveAvailable = false;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        std::size_t p = colon + 1;
        unsigned long long kib = 0;
        if (!toU64(nextField(line, p), kib))
            continue;
        // The file's "kB" unit means 1024 bytes.
        const qint64 bytes = qint64(kib) * 1024;
        struct Slot { std::string_view name; qint64 MemInfo::*field; };
        static constexpr Slot kSlots[] = {
            {"MemTotal", &MemInfo::total}, {"MemFree", &MemInfo::free}, {"MemAvailable", &MemInfo::available},
            {"Buffers", &MemInfo::buffers}, {"Cached", &MemInfo::cached}, {"SReclaimable", &MemInfo::sReclaimable},
            {"AnonPages", &MemInfo::anon}, {"Unevictable", &MemInfo::unevictable}, {"SUnreclaim", &MemInfo::sUnreclaim},
            {"KernelStack", &MemInfo::kernelStack}, {"PageTables", &MemInfo::pageTables}, {"Zswap", &MemInfo::zswap},
            {"SwapTotal", &MemInfo::swapTotal}, {"SwapFree", &MemInfo::swapFree},
        };
        for (const Slot &s : kSlots) {
            if (s.name == key) {
                m.*(s.field) = bytes;
                // A flag is needed because 0 is a possible reading and must not be mistaken for a
                // missing line.
                if (s.field == &MemInfo::available)
                    haveAvailable = true;
                break;
            }
        }
    }
    // A rough estimate for kernels that don't report MemAvailable: free pages plus the caches that
    // can be given back.
    if (!haveAvailable)
        m.available = m.free + m.buffers + m.cached;
    return m;
}

// Grades memory pressure as 1, 2 or 4 from the share of the last ten seconds in which some task
// waited for memory. A missing file, line or number counts as 1, the lowest grade.
int parsePressure(std::string_view text)
{
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        if (line.substr(0, 5) != "some ")
            continue;
        const std::size_t at = line.find("avg10=");
        if (at == std::string_view::npos)
            return 1;
        // Skips the six characters of "avg10=": from "some avg10=12.50 avg60=3.00" the text up to
        // the next space is "12.50", which grades as 2.
        std::size_t p = at + 6;
        std::size_t end = line.find(' ', p);
        double avg = 0;
        if (!toDouble(line.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p), avg))
            return 1;
        return avg >= 40 ? 4 : avg >= 10 ? 2 : 1;
    }
    return 1;
}

// Gives all three averages or an empty list, never a partial one.
QList<double> parseLoadavg(std::string_view text)
{
    std::size_t pos = 0;
    QList<double> out;
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        if (!toDouble(nextField(text, pos), v))
            return {};
        out.append(v);
    }
    return out;
}

// `counted` decides which devices enter the sum. Without it, a write to a partition would count
// twice, once on its own line and once on the whole disk's.
ByteCounters parseDiskstats(std::string_view text, const std::function<bool(std::string_view)> &counted)
{
    ByteCounters sum;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        std::size_t p = 0;
        nextField(line, p); // major
        nextField(line, p); // minor
        const std::string_view name = nextField(line, p);
        // The seven fields after the name; index 2 holds the sectors read and index 6 the sectors
        // written.
        std::string_view f[7];
        for (auto &x : f)
            x = nextField(line, p);
        unsigned long long readSectors = 0, writtenSectors = 0;
        // reads merged sectors ms writes merged sectors
        if (!toU64(f[2], readSectors) || !toU64(f[6], writtenSectors))
            continue;
        if (!counted(name))
            continue;
        // This file counts in units of 512 bytes whatever the device's own sector size: 2048
        // sectors are 1,048,576 bytes.
        sum.in += readSectors * 512;
        sum.out += writtenSectors * 512;
    }
    return sum;
}

ByteCounters parseNetDev(std::string_view text, const std::function<bool(std::string_view)> &counted)
{
    ByteCounters sum;
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        // The two title lines have no colon and drop out here.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, colon);
        // Names are padded on the left to line up; the spaces must go, as the name becomes part of
        // a /sys path.
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        std::size_t p = colon + 1;
        // Eight receive columns come first, so index 0 is bytes received and index 8 bytes sent.
        std::string_view f[9];
        for (auto &x : f)
            x = nextField(line, p);
        unsigned long long rx = 0, tx = 0;
        if (!toU64(f[0], rx) || !toU64(f[8], tx))
            continue;
        if (!counted(name))
            continue;
        sum.in += rx;
        sum.out += tx;
    }
    return sum;
}

} // namespace KernelText

namespace {

std::optional<long long> sysNumber(const QString &path)
{
    const QByteArray text = RegularFile::kernelFile(path).trimmed();
    long long v = 0;
    if (!toI64(std::string_view(text.constData(), size_t(text.size())), v))
        return std::nullopt;
    return v;
}

QByteArray sysText(const QString &path) { return RegularFile::kernelFile(path).trimmed(); }

QStringList entries(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // A fixed order makes the choice of the first battery repeatable.
    names.sort();
    return names;
}

} // namespace

// The file paths are built from m_roots, not from the parameter, which has been moved from. The
// class must therefore declare m_roots before the file members, as members are initialised in
// declaration order.
StatsSampler::StatsSampler(SystemRoots roots, MonotonicSeconds now)
    : m_roots(std::move(roots)), m_now(std::move(now)),
      m_stat(m_roots.proc + QStringLiteral("/stat")),
      m_meminfo(m_roots.proc + QStringLiteral("/meminfo")),
      m_pressure(m_roots.proc + QStringLiteral("/pressure/memory")),
      m_loadavg(m_roots.proc + QStringLiteral("/loadavg")),
      m_diskstats(m_roots.proc + QStringLiteral("/diskstats")),
      m_netdev(m_roots.proc + QStringLiteral("/net/dev"))
{
}

Snapshot StatsSampler::sample()
{
    Snapshot s;
    // Parsed once and passed to both cpu and nucleos, so that the total and the cores describe the
    // same moment.
    const KernelText::StatTicks ticks = KernelText::parseStat(m_stat.read());
    cpu(s, ticks);
    memory(s);
    disk(s);
    network(s);
    s.battery = battery(m_roots);
    s.gpu = GPU::utilizacao(m_roots);
    nucleos(s, ticks);
    s.carga = KernelText::parseLoadavg(m_loadavg.read());
    return s;
}

namespace {

// Differences of two tick readings; false when any counter went back (a
// failed read, a reset): the call is then measured as if it had no previous one.
bool tickDelta(const KernelText::CpuTicks &now, const KernelText::CpuTicks &before, quint64 d[4])
{
    // The counters are unsigned, so subtracting a larger earlier value would wrap to a huge
    // number.
    if (now.user < before.user || now.system < before.system || now.idle < before.idle || now.nice < before.nice)
        return false;
    d[0] = now.user - before.user;
    d[1] = now.system - before.system;
    d[2] = now.idle - before.idle;
    d[3] = now.nice - before.nice;
    return true;
}

} // namespace

void StatsSampler::cpu(Snapshot &s, const KernelText::StatTicks &ticks)
{
    const KernelText::CpuTicks current = ticks.total.value_or(KernelText::CpuTicks{});
    quint64 d[4];
    if (m_lastCPU && tickDelta(current, *m_lastCPU, d)) {
        const double total = double(d[0]) + double(d[1]) + double(d[2]) + double(d[3]);
        // Two calls within one clock tick give a total of 0; the shares are then left unset
        // instead of dividing by zero.
        if (total > 0) {
            // Low-priority time counts as user time: differences of 30 user, 10 system, 50 idle
            // and 10 nice give 40 % user and 10 % system.
            s.cpuUser = double(d[0] + d[3]) / total * 100;
            s.cpuSystem = double(d[1]) / total * 100;
        }
    }
    m_lastCPU = current;
}

void StatsSampler::nucleos(Snapshot &s, const KernelText::StatTicks &ticks)
{
    // Returns without touching m_lastCores, so the next good reading is compared with the last
    // good one over a longer interval.
    if (ticks.cores.empty())
        return;
    // Cores are paired by position, which makes no sense once their number has changed; such a
    // call just stores the new baseline.
    if (ticks.cores.size() == m_lastCores.size()) {
        QList<double> loads;
        loads.reserve(qsizetype(ticks.cores.size()));
        bool valid = true;
        for (size_t c = 0; c < ticks.cores.size() && valid; ++c) {
            quint64 d[4];
            if (!tickDelta(ticks.cores[c], m_lastCores[c], d)) {
                // One core whose counters went back voids the list for this call, since a gap
                // would shift the cores after it.
                valid = false;
                break;
            }
            const double n = double(d[0]) + double(d[1]) + double(d[2]) + double(d[3]);
            // The load is everything but idle: 75 idle ticks out of 100 give 25 %. A core with no
            // ticks since the last call shows 0.
            loads.append(n > 0 ? (n - double(d[2])) / n * 100 : 0);
        }
        if (valid)
            s.nucleos = std::move(loads);
    }
    m_lastCores = ticks.cores;
}

SystemMemory SystemMemory::of(const KernelText::MemInfo &m)
{
    // Clamped at 0 in case the available figure exceeds the total.
    return SystemMemory{std::max<qint64>(0, m.total - m.available), m.total};
}

void StatsSampler::memory(Snapshot &s)
{
    const KernelText::MemInfo m = KernelText::parseMeminfo(m_meminfo.read());
    m_memory = SystemMemory::of(m);
    // With 16 GiB in total, 2 free and 10 available, memCached is 8, and 16 - 8 - 2 = 6 matches
    // the used figure of SystemMemory::of.
    s.memTotal = m.total;
    s.memFree = m.free;
    // What the kernel can hand back at once beyond the free pages, so that
    // total - cached - free is the used memory `free` reports.
    s.memCached = std::max<qint64>(0, m.available - m.free);
    s.memApp = m.anon;
    // Memory the kernel can't hand back on demand: locked pages and its own slabs, stacks and page
    // tables.
    s.memWired = m.unevictable + m.sUnreclaim + m.kernelStack + m.pageTables;
    s.memCompressed = m.zswap;
    s.swapTotal = m.swapTotal;
    s.swapUsado = std::max<qint64>(0, m.swapTotal - m.swapFree);
    s.pressao = KernelText::parsePressure(m_pressure.read());
}

bool StatsSampler::wholeDisk(std::string_view name)
{
    // A copy of the name, because the view points into the text being parsed while the key stays
    // in the map across calls.
    const QByteArray key(name.data(), qsizetype(name.size()));
    auto it = m_wholeDisks.constFind(key);
    if (it != m_wholeDisks.constEnd())
        return it.value();
    // Whole disks have a block entry with a device behind it; partitions have
    // no block entry, and loop, ram, zram, dm and md devices have no device.
    const QString block = m_roots.sys + QStringLiteral("/block/") + QString::fromLatin1(key);
    const bool whole = QFileInfo::exists(block + QStringLiteral("/device")) && !key.startsWith("loop")
                       && !key.startsWith("ram") && !key.startsWith("zram");
    // Negative answers are remembered too, so a name costs one look at /sys for the life of the
    // sampler, and a later change behind the same name goes unnoticed.
    m_wholeDisks.insert(key, whole);
    return whole;
}

bool StatsSampler::physicalInterface(std::string_view name)
{
    const QByteArray key(name.data(), qsizetype(name.size()));
    auto it = m_physical.constFind(key);
    if (it != m_physical.constEnd())
        return it.value();
    // Physical links have a device; loopback, tunnels, bridges, veth do not.
    const bool physical = QFileInfo::exists(m_roots.sys + QStringLiteral("/class/net/") + QString::fromLatin1(key)
                                            + QStringLiteral("/device"));
    m_physical.insert(key, physical);
    return physical;
}

void StatsSampler::disk(Snapshot &s)
{
    const KernelText::ByteCounters sum =
        KernelText::parseDiskstats(m_diskstats.read(), [this](std::string_view n) { return wholeDisk(n); });
    const double now = m_now();
    // A sum can fall when a disk is removed and its counters leave the total. The subtraction
    // would then wrap, so that call gives no rate.
    if (m_lastDisk && sum.in >= m_lastDisk->bytes.in && sum.out >= m_lastDisk->bytes.out) {
        const double dt = now - m_lastDisk->at;
        if (dt > 0) {
            // Bytes per second over the time that really passed: 4 MiB more after 2 s is 2 MiB/s,
            // however irregular the calls are.
            s.diskRead = double(sum.in - m_lastDisk->bytes.in) / dt;
            s.diskWrite = double(sum.out - m_lastDisk->bytes.out) / dt;
        }
    }
    // Stored even when no rate came out, so that the next call has a fresh baseline.
    m_lastDisk = Timed{sum, now};

    // Free space needs no earlier reading and is filled from the first call on, if the volume can
    // be read.
    if (const std::optional<VolumeSpace> volume = VolumeSpace::of(m_roots.volume)) {
        s.diskTotal = volume->total;
        s.diskFree = volume->free;
    }
}

void StatsSampler::network(Snapshot &s)
{
    const KernelText::ByteCounters sum =
        KernelText::parseNetDev(m_netdev.read(), [this](std::string_view n) { return physicalInterface(n); });
    const double now = m_now();
    // Set by the first call and kept from then on, so the session totals count from the first
    // sample and not from boot.
    if (!m_netStart)
        m_netStart = sum;
    if (m_lastNet && sum.in >= m_lastNet->bytes.in && sum.out >= m_lastNet->bytes.out) {
        const double dt = now - m_lastNet->at;
        if (dt > 0) {
            s.netDown = double(sum.in - m_lastNet->bytes.in) / dt;
            s.netUp = double(sum.out - m_lastNet->bytes.out) / dt;
        }
    }
    // If the sum drops below the starting point, as when an interface goes away, the session
    // totals are left unset for this call.
    if (sum.in >= m_netStart->in && sum.out >= m_netStart->out) {
        s.netDownSession = qint64(sum.in - m_netStart->in);
        s.netUpSession = qint64(sum.out - m_netStart->out);
    }
    m_lastNet = Timed{sum, now};
}

std::optional<BatteryInfo> StatsSampler::battery(const SystemRoots &roots)
{
    const QString base = roots.sys + QStringLiteral("/class/power_supply/");
    QString batteryDir;
    bool onAC = false;
    for (const QString &name : entries(base)) {
        const QString dir = base + name + QLatin1Char('/');
        const QByteArray type = sysText(dir + QStringLiteral("type"));
        // The first battery in name order that isn't a peripheral's is used. Any other kind of
        // supply counts as mains power when its "online" reads 1; a battery's own "online" is not
        // looked at.
        if (type == "Battery") {
            // A peripheral's battery (a mouse) is not the machine's.
            if (batteryDir.isEmpty() && sysText(dir + QStringLiteral("scope")) != "Device")
                batteryDir = dir;
        } else if (sysNumber(dir + QStringLiteral("online")).value_or(0) == 1) {
            onAC = true;
        }
    }
    if (batteryDir.isEmpty())
        return std::nullopt;
    auto number = [&](const char *file) { return sysNumber(batteryDir + QLatin1String(file)); };

    // Energy (µWh, µW) or charge (µAh, µA): whichever the driver reports.
    auto now = number("energy_now");
    auto full = number("energy_full");
    auto design = number("energy_full_design");
    auto rate = number("power_now");
    // All four values switch together, since mixing energy with charge would make the ratios below
    // meaningless.
    if (!now) {
        now = number("charge_now");
        full = number("charge_full");
        design = number("charge_full_design");
        rate = number("current_now");
    }
    // "capacity" is already a percentage, hence the maximum of 100. Without it the ratio of the
    // two charges serves: 30,000,000 of 50,000,000 gives 60.
    std::optional<long long> current = number("capacity");
    long long max = 100;
    if (!current && now && full) {
        current = now;
        max = *full;
    }
    if (!current)
        return std::nullopt;

    const QByteArray status = sysText(batteryDir + QStringLiteral("status"));
    BatteryInfo b;
    // The lower limit of 1 prevents a division by zero when the driver reports a full charge of 0.
    b.percent = int(*current * 100 / std::max<long long>(1, max));
    b.charging = status == "Charging";
    b.onAC = onAC;
    // Some drivers report the discharge current as negative.
    if (status == "Discharging" && now && rate && *rate != 0) {
        // The micro units cancel out, leaving hours times 60: 30,000,000 µWh at 15,000,000 µW is
        // 120 minutes, and µAh over µA works the same way. A result under one minute is left out.
        const long long minutes = *now * 60 / std::llabs(*rate);
        if (minutes >= 1)
            b.minutesLeft = int(minutes);
    }
    // Full charge against the design value: 45 of 50 gives 90. A new battery can hold more than
    // its design, so the result stops at 100.
    if (full && design && *design >= 1)
        b.health = int(std::min<long long>(100, *full * 100 / *design));
    if (const auto cycles = number("cycle_count"))
        b.cycles = int(*cycles);
    double watts = 0;
    bool haveWatts = false;
    // Read separately because `rate` may hold a current instead of a power.
    if (const auto p = number("power_now")) {
        watts = double(std::llabs(*p)) / 1e6;
        haveWatts = true;
    } else if (const auto i = number("current_now"), u = number("voltage_now"); i && u) {
        // Microamperes times microvolts are 1e-12 watts: 1,500,000 × 12,000,000 / 1e12 = 18 W.
        watts = double(std::llabs(*i)) * double(*u) / 1e12;
        haveWatts = true;
    }
    // The driver's own sign was dropped above, so the status alone sets it: negative while
    // discharging, positive otherwise. With no power source to read, watts is left unset.
    if (haveWatts)
        b.watts = status == "Discharging" ? -watts : watts;
    return b;
}
