/*
 * Checks how kernel text files become the figures of a Snapshot: processor, disk, network, memory,
 * swap, pressure, GPU and battery. The parsers are tested alone on short texts, and the sampler on
 * a fake tree that the fixture fills and rewrites between calls. Rates need two readings, so those
 * tests sample once, advance a hand-driven clock, write new counters and sample again; the order
 * matters because each call becomes the baseline of the next.
 */
#include "Fixture.h"
#include "GPU.h"
#include "SystemStats.h"

#include <gtest/gtest.h>

namespace {

// Recorded from this machine's /proc, trimmed.
const QByteArray kStat =
    "cpu  5484977 45066 703479 951366 9453 0 3140 4678 0 0\n"
    "cpu0 685106 5439 86876 120950 1050 0 251 596 0 0\n"
    "cpu1 684850 7467 85332 120848 944 0 162 595 0 0\n"
    "intr 1 2 3\nctxt 99\nbtime 1700000000\n";

// Builds a stat file from totals, shared evenly among the cores by integer division. The columns
// are user, nice, system and idle, and the remaining ones are 0.
QByteArray statWith(quint64 user, quint64 system, quint64 idle, int cores = 2)
{
    QByteArray text = "cpu  " + QByteArray::number(user) + " 0 " + QByteArray::number(system) + " " + QByteArray::number(idle)
                      + " 0 0 0 0 0 0\n";
    for (int c = 0; c < cores; ++c)
        text += "cpu" + QByteArray::number(c) + " " + QByteArray::number(user / cores) + " 0 " + QByteArray::number(system / cores)
                + " " + QByteArray::number(idle / cores) + " 0 0 0 0 0 0\n";
    return text;
}

// Takes bytes and writes sectors, rounding down, so tests that expect an exact rate pass multiples
// of 512.
QByteArray diskstats(quint64 vdaRead, quint64 vdaWritten)
{
    // Sectors of 512 bytes; the partition and the loop device repeat the
    // whole disk's traffic and must not be counted again.
    return "   7       0 loop0 5 0 " + QByteArray::number(vdaRead / 512) + " 0 0 0 0 0 0 0 0\n"
           " 254       0 vda 100 0 " + QByteArray::number(vdaRead / 512) + " 0 50 0 " + QByteArray::number(vdaWritten / 512) + " 0 0 0 0\n"
           " 254       1 vda1 100 0 " + QByteArray::number(vdaRead / 512) + " 0 50 0 " + QByteArray::number(vdaWritten / 512) + " 0 0 0 0\n"
           "garbage line\n";
}

// Received bytes are the first number after the name and sent bytes the ninth.
QByteArray netdev(quint64 ethIn, quint64 ethOut, quint64 loBytes = 999999)
{
    return "Inter-|   Receive                                                |  Transmit\n"
           " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
           "    lo: " + QByteArray::number(loBytes) + " 58 0 0 0 0 0 0 " + QByteArray::number(loBytes) + " 58 0 0 0 0 0 0\n"
           "  eth0: " + QByteArray::number(ethIn) + " 10 0 0 0 0 0 0 " + QByteArray::number(ethOut) + " 10 0 0 0 0 0 0\n"
           "  tun0: 5000000 10 0 0 0 0 0 0 5000000 10 0 0 0 0 0 0\n";
}

class SamplerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device entry is what sets real hardware apart in sysfs: vda and eth0 get one, while
        // loop0, lo and tun0 do not.
        tree.mkdir("sys/block/vda/device");
        tree.mkdir("sys/block/loop0");
        tree.mkdir("sys/class/net/eth0/device");
        tree.mkdir("sys/class/net/lo");
        tree.mkdir("sys/class/net/tun0");
        // The Bogus line has no number and must not disturb the values around it.
        tree.write("proc/meminfo", "MemTotal:       16000000 kB\nMemFree:         2000000 kB\nMemAvailable:    9000000 kB\n"
                                   "Buffers:          100000 kB\nCached:          5000000 kB\nSReclaimable:     300000 kB\n"
                                   "AnonPages:       6000000 kB\nSwapTotal:       4000000 kB\nSwapFree:        3000000 kB\n"
                                   "Bogus: abc kB\n");
        tree.write("proc/loadavg", "1.50 0.75 0.25 3/400 1234\n");
        // The baseline for the first sample; the figures the tests expect are differences from
        // these numbers.
        write(statWith(1000, 500, 8500), diskstats(1024000, 2048000), netdev(100000, 50000));
    }
    // Replaces the three counter files together, so that a sample sees one consistent moment.
    void write(const QByteArray &stat, const QByteArray &disks, const QByteArray &net)
    {
        tree.write("proc/stat", stat);
        tree.write("proc/diskstats", disks);
        tree.write("proc/net/dev", net);
    }
    KernelTree tree;
    double now = 100;
    // Reads `now` at each call, so a test moves time by changing the field and does not have to
    // sleep.
    MonotonicSeconds clock = [this] { return now; };
};

} // namespace

TEST(KernelText, StatFoldsTheDesignsFourCounters)
{
    // The parser takes a view, so kStat must outlive the call.
    const auto ticks = KernelText::parseStat(std::string_view(kStat.constData(), size_t(kStat.size())));
    ASSERT_TRUE(ticks.total);
    EXPECT_EQ(ticks.total->user, 5484977u);
    EXPECT_EQ(ticks.total->nice, 45066u);
    // Interrupt and soft interrupt time count as system, and the wait for I/O counts as idle. The
    // next column, 4678, goes into none of the four.
    EXPECT_EQ(ticks.total->system, 703479u + 0 + 3140);
    EXPECT_EQ(ticks.total->idle, 951366u + 9453);
    ASSERT_EQ(ticks.cores.size(), 2u);
    EXPECT_EQ(ticks.cores[1].user, 684850u);
    // A malformed core line drops the per-core list, never shifts it.
    EXPECT_TRUE(KernelText::parseStat("cpu  1 2 3 4\ncpu0 1 2 x 4\n").cores.empty());
}

TEST(KernelText, PressureLevels)
{
    // The level comes from avg10 on the "some" line: below 10 gives 1, from 10 gives 2 and from 40
    // gives 4. There is no level 3, and unreadable or empty text gives 1.
    struct Case { const char *text; int level; } cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=2251826\nfull avg10=0.00 avg60=0 avg300=0 total=1\n", 1},
        {"some avg10=9.99 avg60=0.00 avg300=0.00 total=1\n", 1},
        {"some avg10=10.00 avg60=0.00 avg300=0.00 total=1\n", 2},
        {"some avg10=39.99 avg60=0.00 avg300=0.00 total=1\n", 2},
        {"some avg10=40.00 avg60=0.00 avg300=0.00 total=1\n", 4},
        {"some avg10=junk\n", 1},
        {"", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KernelText::parsePressure(c.text), c.level) << c.text;
}

TEST(KernelText, LoadAveragesAreThreeOrNone)
{
    EXPECT_EQ(KernelText::parseLoadavg("34.43 29.32 19.91 33/379 24701\n"), (QList<double>{34.43, 29.32, 19.91}));
    // Two values give an empty list and not a partial one, so a caller never has to handle one or
    // two averages.
    EXPECT_TRUE(KernelText::parseLoadavg("1.0 2.0\n").isEmpty());
    EXPECT_TRUE(KernelText::parseLoadavg("").isEmpty());
}

TEST_F(SamplerTest, FirstCallHasNoRatesSecondMeasuresTheInterval)
{
    StatsSampler sampler(tree.roots(), clock);
    const Snapshot first = sampler.sample();
    // There is no earlier reading to subtract, so rates are 0 and not an average since boot.
    EXPECT_EQ(first.cpuUser, 0);
    EXPECT_EQ(first.diskRead, 0);
    EXPECT_EQ(first.netDown, 0);
    EXPECT_EQ(first.netDownSession, 0);
    EXPECT_TRUE(first.nucleos.isEmpty());
    // The file counts in kB and the snapshot in bytes.
    EXPECT_EQ(first.memTotal, 16000000LL * 1024);
    EXPECT_EQ(first.carga, (QList<double>{1.5, 0.75, 0.25}));
    // Nothing in the tree states a capacity, so the exact number cannot be fixed here.
    EXPECT_GT(first.diskTotal, 0);

    // 2 s later: 10,240,000 bytes read, nothing written; 100 user, 50 system, 850 idle ticks.
    now += 2;
    write(statWith(1100, 550, 9350), diskstats(11264000, 2048000), netdev(300000, 50000));
    const Snapshot second = sampler.sample();
    // 100 user ticks out of 100 + 50 + 850 = 1000 give 10 %.
    EXPECT_DOUBLE_EQ(second.cpuUser, 10);
    EXPECT_DOUBLE_EQ(second.cpuSystem, 5);
    // 11,264,000 - 1,024,000 bytes over 2 s.
    EXPECT_DOUBLE_EQ(second.diskRead, 5120000);
    EXPECT_DOUBLE_EQ(second.diskWrite, 0);
    // Only eth0 counts: loopback and the tunnel carry no user traffic.
    EXPECT_DOUBLE_EQ(second.netDown, 100000);
    EXPECT_DOUBLE_EQ(second.netUp, 0);
    // The session counts from the first sample: 300,000 - 100,000, and not the counter's full
    // value.
    EXPECT_EQ(second.netDownSession, 200000);
    ASSERT_EQ(second.nucleos.size(), 2);
    // Each of the two cores gained 50 user, 25 system and 425 idle ticks: 75 of 500 is 15 %.
    EXPECT_DOUBLE_EQ(second.nucleos[0], 15);
}

TEST_F(SamplerTest, CountersThatGoBackGiveZeroNeverNegative)
{
    StatsSampler sampler(tree.roots(), clock);
    sampler.sample();
    now += 2;
    // User, system, bytes read and bytes received fall, while idle, bytes written and bytes sent
    // rise.
    write(statWith(900, 400, 9000), diskstats(512000, 3072000), netdev(50000, 60000));
    const Snapshot s = sampler.sample();
    EXPECT_EQ(s.cpuUser, 0);
    EXPECT_EQ(s.cpuSystem, 0);
    EXPECT_TRUE(s.nucleos.isEmpty());
    EXPECT_EQ(s.diskRead, 0);
    // Written bytes did grow, by 1,024,000, but the read counter of the same disk went back, so
    // the whole interval is discarded. The same holds for netUp below.
    EXPECT_EQ(s.diskWrite, 0);
    EXPECT_EQ(s.netDown, 0);
    EXPECT_EQ(s.netUp, 0);
    EXPECT_EQ(s.netDownSession, 0);
    EXPECT_EQ(s.netUpSession, 0);

    // The next call measures from the lowered values.
    now += 2;
    write(statWith(1000, 500, 9900), diskstats(2560000, 3072000), netdev(70000, 60000));
    const Snapshot next = sampler.sample();
    // Measured from the lowered 512,000: 2,048,000 bytes over 2 s. Keeping the old baseline of
    // 1,024,000 would give 768,000.
    EXPECT_DOUBLE_EQ(next.diskRead, 1024000);
    EXPECT_DOUBLE_EQ(next.netDown, 10000);
    EXPECT_GE(next.cpuUser + next.cpuSystem, 0);
    EXPECT_LE(next.cpuUser + next.cpuSystem, 100);
}

TEST_F(SamplerTest, SameInstantAndChangedCoreCount)
{
    StatsSampler sampler(tree.roots(), clock);
    sampler.sample();
    // The clock has not moved, so the interval is 0 and a rate would divide by zero. The core
    // count also goes from 2 to 4, which leaves no matching earlier core for the new ones.
    write(statWith(1100, 550, 9350, 4), diskstats(11000000, 2000000), netdev(300000, 50000));
    const Snapshot s = sampler.sample();
    EXPECT_EQ(s.diskRead, 0);
    EXPECT_EQ(s.netDown, 0);
    EXPECT_TRUE(s.nucleos.isEmpty());
    now += 2;
    write(statWith(1200, 600, 10200, 4), diskstats(11000000, 2000000), netdev(300000, 50000));
    // Now both readings have four cores, so the list is back: the sample in between was kept as
    // the new baseline.
    EXPECT_EQ(sampler.sample().nucleos.size(), 4);
}

TEST_F(SamplerTest, MemoryAndSwapAsFreeCountsThem)
{
    StatsSampler sampler(tree.roots(), clock);
    const Snapshot s = sampler.sample();
    // used = total - available, as `free` reports it; the memory strip's
    // figures come from the same reading.
    EXPECT_EQ(s.memTotal - s.memCached - s.memFree, (16000000LL - 9000000) * 1024);
    // The fields are used, then total.
    EXPECT_EQ(sampler.lastMemory(), (SystemMemory{(16000000LL - 9000000) * 1024, 16000000LL * 1024}));
    // Matches AnonPages in the fixture's meminfo.
    EXPECT_EQ(s.memApp, 6000000LL * 1024);
    EXPECT_EQ(s.swapTotal, 4000000LL * 1024);
    // The difference between SwapTotal and SwapFree: 4,000,000 - 3,000,000 kB.
    EXPECT_EQ(s.swapUsado, 1000000LL * 1024);
    // The fixture writes no pressure file, so this is the default level.
    EXPECT_EQ(s.pressao, 1);
}

TEST(Sampler, MissingFilesGiveTheInitialValues)
{
    KernelTree empty;
    const Snapshot s = StatsSampler(empty.roots()).sample();
    EXPECT_EQ(s.memTotal, 0);
    // The neutral pressure level is 1, not 0, even when nothing could be read.
    EXPECT_EQ(s.pressao, 1);
    EXPECT_TRUE(s.carga.isEmpty());
    EXPECT_TRUE(s.nucleos.isEmpty());
    EXPECT_FALSE(s.battery);
    EXPECT_FALSE(s.gpu);
}

TEST(Sampler, GpuBusyIsTheBusiestCard)
{
    KernelTree tree;
    // With no card the result is empty, which differs from a card at 0 %.
    EXPECT_FALSE(GPU::utilizacao(tree.roots()));
    tree.write("sys/class/drm/card0/device/gpu_busy_percent", "30\n");
    tree.write("sys/class/drm/card1/device/gpu_busy_percent", "60\n");
    // A connector of card1 and not a card, so its 99 must not win over 60.
    tree.write("sys/class/drm/card1-DP-1/device/gpu_busy_percent", "99\n");
    EXPECT_EQ(GPU::utilizacao(tree.roots()), 60);
}

TEST(Battery, Readings)
{
    // The name is a path under sys/class/power_supply, such as BAT0/status.
    struct File { const char *name; const char *text; };
    struct Case {
        const char *what;
        std::vector<File> files;
        // Empty means that no battery of the machine itself was found; a mouse's battery, with
        // scope Device, does not count.
        std::optional<BatteryInfo> expected;
    };
    // Values go in by position, so the parameters must keep the order of BatteryInfo's fields.
    auto info = [](int percent, bool charging, bool onAC, std::optional<int> minutes, std::optional<int> health,
                   std::optional<int> cycles, std::optional<double> watts) {
        return BatteryInfo{percent, charging, onAC, minutes, health, cycles, watts};
    };
    // Minutes are what is left over the rate: 30,000,000 / 15,000,000 is 2 h, so 120. Health is
    // full over design: 45 of 50 gives 90, and 5.2 of 5.0 is capped at 100. Watts are negative
    // while discharging, whatever sign the driver reports: 1.5 A at 12 V gives -18. A rate of 0
    // yields -0.0, which compares equal to 0.0, and no minutes.
    const std::vector<Case> cases = {
        {"no battery, mains only", {{"AC/type", "Mains"}, {"AC/online", "1"}}, std::nullopt},
        {"peripheral battery only", {{"hid/type", "Battery"}, {"hid/scope", "Device"}, {"hid/capacity", "50"}}, std::nullopt},
        {"energy without capacity: 80 %",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Full"}, {"BAT0/energy_now", "40000000"}, {"BAT0/energy_full", "50000000"}},
         info(80, false, false, {}, {}, {}, {})},
        {"discharging: minutes, health, cycles, negative watts",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "55"}, {"BAT0/energy_now", "30000000"},
          {"BAT0/energy_full", "45000000"}, {"BAT0/energy_full_design", "50000000"}, {"BAT0/power_now", "15000000"},
          {"BAT0/cycle_count", "321"}},
         info(55, false, false, 120, 90, 321, -15.0)},
        {"no rate: no minutes; design 0: no health",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "40"}, {"BAT0/energy_now", "30000000"},
          {"BAT0/energy_full", "45000000"}, {"BAT0/energy_full_design", "0"}, {"BAT0/power_now", "0"}},
         info(40, false, false, {}, {}, {}, -0.0)},
        {"full above design: health 100; charging on AC",
         {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT1/type", "Battery"}, {"BAT1/status", "Charging"}, {"BAT1/capacity", "70"},
          {"BAT1/charge_now", "3000000"}, {"BAT1/charge_full", "5200000"}, {"BAT1/charge_full_design", "5000000"}},
         info(70, true, true, {}, 100, {}, {})},
        {"-1500 mA at 12000 mV while discharging: -18 W",
         {{"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"}, {"BAT0/capacity", "60"}, {"BAT0/charge_now", "3000000"},
          {"BAT0/current_now", "-1500000"}, {"BAT0/voltage_now", "12000000"}},
         info(60, false, false, 120, {}, {}, -18.0)},
    };
    for (const Case &c : cases) {
        // A new tree for each case, so that supplies from one do not show up in the next.
        KernelTree tree;
        tree.mkdir("sys/class/power_supply");
        for (const File &f : c.files)
            tree.write(QStringLiteral("sys/class/power_supply/") + QLatin1String(f.name), f.text);
        EXPECT_EQ(StatsSampler::battery(tree.roots()), c.expected) << c.what;
    }
}
