#pragma once

#include "Locations.h"
#include "ProcFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Where the kernel's views are read from: below Locations' system root on a
// real run; tests point them at fixture trees.
struct SystemRoots {
    QString proc = Locations::proc();
    QString sys = Locations::system(QStringLiteral("/sys"));
    // The volume whose free and total space the snapshot reports: the home
    // folder's, as the side panel's gauge reads it.
    QString volume = Locations::home();
};

// Seconds on a monotonic scale; the samplers' time source.
using MonotonicSeconds = std::function<double()>;
double steadySeconds();

// The processor cores online now (at least 1).
int onlineCores();

struct BatteryInfo {
    int percent = 0;
    bool charging = false;
    bool onAC = false;
    std::optional<int> minutesLeft;
    std::optional<int> health;
    std::optional<int> cycles;
    // Negative while the battery discharges.
    std::optional<double> watts;
    friend bool operator==(const BatteryInfo &, const BatteryInfo &) = default;
};

// One system-wide sample. Rates are per second since the previous sample of
// the same sampler; 0 on the first.
struct Snapshot {
    double cpuUser = 0;
    double cpuSystem = 0;
    qint64 memApp = 0;
    qint64 memWired = 0;
    qint64 memCompressed = 0;
    qint64 memCached = 0;
    qint64 memFree = 0;
    qint64 memTotal = 0;
    double diskRead = 0;
    double diskWrite = 0;
    qint64 diskFree = 0;
    qint64 diskTotal = 0;
    double netDown = 0;
    double netUp = 0;
    qint64 netDownSession = 0;
    qint64 netUpSession = 0;
    std::optional<BatteryInfo> battery;
    std::optional<double> gpu;
    QList<double> nucleos;
    QList<double> carga;
    qint64 swapUsado = 0;
    qint64 swapTotal = 0;
    int pressao = 1;
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

// The pure parsers behind the sampler, one per kernel file.
namespace KernelText {

// Tick counters of one "cpu" line of /proc/stat folded the way the CPU gauge counts
// them: user, system (+irq +softirq), idle (+iowait), nice. Steal and guest
// time belong to no one here.
struct CpuTicks {
    quint64 user = 0, system = 0, idle = 0, nice = 0;
};
struct StatTicks {
    std::optional<CpuTicks> total;
    std::vector<CpuTicks> cores;
};
StatTicks parseStat(std::string_view text);

// /proc/meminfo values in bytes; missing keys are 0, `available` falls back
// to free + buffers + cached on kernels without MemAvailable.
struct MemInfo {
    qint64 total = 0, free = 0, available = 0, buffers = 0, cached = 0, sReclaimable = 0;
    qint64 anon = 0, unevictable = 0, sUnreclaim = 0, kernelStack = 0, pageTables = 0, zswap = 0;
    qint64 swapTotal = 0, swapFree = 0;
};
MemInfo parseMeminfo(std::string_view text);

// /proc/pressure/memory: "some avg10" mapped to the pressure gauge's levels
// (1 normal, 2 warning from 10 %, 4 critical from 40 %); 1 when unreadable.
int parsePressure(std::string_view text);

// /proc/loadavg: the three averages, or none.
QList<double> parseLoadavg(std::string_view text);

// /proc/diskstats: bytes read and written (sectors of 512 bytes) summed over
// the devices `counted` accepts.
struct ByteCounters {
    quint64 in = 0, out = 0;
    friend bool operator==(const ByteCounters &, const ByteCounters &) = default;
};
ByteCounters parseDiskstats(std::string_view text, const std::function<bool(std::string_view)> &counted);

// /proc/net/dev: bytes received and sent summed over the interfaces `counted` accepts.
ByteCounters parseNetDev(std::string_view text, const std::function<bool(std::string_view)> &counted);

} // namespace KernelText

// Used (total minus available) and total physical memory.
struct SystemMemory {
    qint64 used = 0;
    qint64 total = 0;
    static SystemMemory of(const KernelText::MemInfo &m);
    friend bool operator==(const SystemMemory &, const SystemMemory &) = default;
};

// Turns the kernel's cumulative counters into one Snapshot per call. One
// owner, one thread at a time; the kernel files stay open between calls.
class StatsSampler
{
public:
    explicit StatsSampler(SystemRoots roots = {}, MonotonicSeconds now = steadySeconds);

    Snapshot sample();
    // The physical memory as the last sample read it.
    const SystemMemory &lastMemory() const { return m_memory; }

    // The first battery of power_supply, absent without one.
    static std::optional<BatteryInfo> battery(const SystemRoots &roots = {});

private:
    struct Timed {
        KernelText::ByteCounters bytes;
        double at = 0;
    };
    void cpu(Snapshot &s, const KernelText::StatTicks &ticks);
    void nucleos(Snapshot &s, const KernelText::StatTicks &ticks);
    void memory(Snapshot &s);
    void disk(Snapshot &s);
    void network(Snapshot &s);
    bool wholeDisk(std::string_view name);
    bool physicalInterface(std::string_view name);

    SystemRoots m_roots;
    MonotonicSeconds m_now;
    ProcFile m_stat, m_meminfo, m_pressure, m_loadavg, m_diskstats, m_netdev;

    std::optional<KernelText::CpuTicks> m_lastCPU;
    std::optional<Timed> m_lastDisk;
    std::optional<Timed> m_lastNet;
    std::optional<KernelText::ByteCounters> m_netStart;
    std::vector<KernelText::CpuTicks> m_lastCores;
    SystemMemory m_memory;
    // Device and interface names checked once against sysfs.
    QHash<QByteArray, bool> m_wholeDisks;
    QHash<QByteArray, bool> m_physical;
};
