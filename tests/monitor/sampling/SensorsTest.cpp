#include "Fixture.h"
#include "AppGroup.h"
#include "ColetorProcessos.h"
#include "GPU.h"
#include "HostileFiles.h"
#include "ProcessScanner.h"
#include "Rede.h"
#include "Sensores.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

Sensor named(const char *nome, const char *chip = "")
{
    return Sensor{QLatin1String(nome), QString(), QLatin1String(chip), std::nullopt, std::nullopt};
}

using Tipo = Sensores::Tipo;

} // namespace

TEST(Sensores, Classification)
{
    struct Case {
        const char *what;
        QList<Sensor> sensors;
        QList<std::optional<Tipo>> kinds;
    };
    const Case cases[] = {
        {"tdie wins over tdev", {named("PMU tdie1"), named("PMU tdie2"), named("PMU tdev1")}, {Tipo::chip, Tipo::chip, std::nullopt}},
        {"tdev when no tdie", {named("PMU tdev1"), named("PMU tdev2")}, {Tipo::chip, Tipo::chip}},
        {"battery and storage names",
         {named("gas gauge battery"), named("Gas gauge battery"), named("NAND CH0 temp"), named("nand ch0")},
         {Tipo::bateria, std::nullopt, Tipo::ssd, std::nullopt}},
        {"this system's drivers",
         {named("coretemp Package id 0", "coretemp"), named("k10temp Tctl", "k10temp"), named("nvme Composite", "nvme"),
          named("BAT0 temp1", "BAT0"), named("acpitz temp1", "acpitz"), named("x86_pkg_temp", "x86_pkg_temp")},
         {Tipo::chip, Tipo::chip, Tipo::ssd, Tipo::bateria, std::nullopt, Tipo::chip}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sensores::classify(c.sensors), c.kinds) << c.what;
}

TEST(Sensores, ValidRangeIsStrict)
{
    for (double t : {10.0, 130.0, 9.0, -5.0, 200.0})
        EXPECT_FALSE(Temperatura::plausible(t)) << t;
    for (double t : {10.5, 129.9, 45.0})
        EXPECT_TRUE(Temperatura::plausible(t)) << t;
}

TEST(Sensores, ThermalStateFromTheDriversLimits)
{
    EXPECT_EQ(Sensores::termico(50, std::nullopt, std::nullopt), ThermalState::nominal);
    EXPECT_EQ(Sensores::termico(69, 80.0, 100.0), ThermalState::nominal);
    EXPECT_EQ(Sensores::termico(70, 80.0, 100.0), ThermalState::fair);
    EXPECT_EQ(Sensores::termico(80, 80.0, 100.0), ThermalState::serious);
    EXPECT_EQ(Sensores::termico(100, 80.0, 100.0), ThermalState::critical);
    EXPECT_EQ(Sensores::termico(91, std::nullopt, 100.0), ThermalState::serious); // crit - 10
}

TEST(Sensores, ReadsHwmonAndKeepsTheClassification)
{
    KernelTree tree;
    tree.write("sys/class/hwmon/hwmon0/name", "coretemp\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_label", "Package id 0\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "40000\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_max", "80000\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_crit", "100000\n");
    tree.write("sys/class/hwmon/hwmon0/temp2_label", "Core 0\n");
    tree.write("sys/class/hwmon/hwmon0/temp2_input", "60000\n");
    tree.write("sys/class/hwmon/hwmon0/temp3_input", "50000\n");
    tree.write("sys/class/hwmon/hwmon0/temp4_input", "130000\n"); // out of range
    tree.write("sys/class/hwmon/hwmon1/name", "nvme\n");
    tree.write("sys/class/hwmon/hwmon1/temp1_label", "Composite\n");
    tree.write("sys/class/hwmon/hwmon1/temp1_input", "38850\n");
    tree.write("sys/class/hwmon/hwmon10/name", "acpitz\n");
    tree.write("sys/class/hwmon/hwmon10/temp1_input", "99000\n");

    const QList<Sensor> sensors = Temperatura::sensores(tree.roots());
    ASSERT_EQ(sensors.size(), 6);
    EXPECT_EQ(sensors[0].nome, QStringLiteral("coretemp Package id 0"));
    EXPECT_EQ(sensors[2].nome, QStringLiteral("coretemp temp3"));
    EXPECT_EQ(sensors[5].nome, QStringLiteral("acpitz temp1")); // hwmon10 after hwmon1

    Sensores sensores(tree.roots());
    Temperaturas t = sensores.ler();
    EXPECT_EQ(t.chipMaximo, 60);
    EXPECT_EQ(t.chipMedia, 50);
    EXPECT_EQ(t.ssd, 38.85);
    EXPECT_FALSE(t.bateria);
    EXPECT_EQ(t.termico, ThermalState::nominal); // 60 against the core's unknown limits
    // Later readings re-read the kept sensors only.
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "85000\n");
    t = sensores.ler();
    EXPECT_EQ(t.chipMaximo, 85);
    EXPECT_EQ(t.termico, ThermalState::serious);
    EXPECT_NEAR(*Temperatura::cpu(tree.roots()), (85 + 60 + 50) / 3.0, 1e-9);
}

// The sensors' files come from the kernel tree a root points at: a FIFO or
// a link to /dev/zero there is passed over at once, never waited on or read
// without end.
TEST(Sensores, WhatIsNotAKernelFileIsPassedOver)
{
    KernelTree tree;
    tree.write("sys/class/hwmon/hwmon0/name", "coretemp\n");
    tree.write("sys/class/hwmon/hwmon0/temp1_input", "40000\n");
    const QString fifo = tree.path() + "/sys/class/hwmon/hwmon0/temp2_input";
    ASSERT_TRUE(HostileFiles::makeFifo(fifo));
    tree.link("/dev/zero", "sys/class/hwmon/hwmon0/temp2_label");
    tree.link("/dev/zero", "sys/class/hwmon/hwmon1/name");
    tree.link(fifo, "sys/class/hwmon/hwmon1/temp1_input");

    Temperaturas t;
    ASSERT_TRUE(HostileFiles::returnsPromptly(fifo, [&] { t = Sensores(tree.roots()).ler(); }));
    EXPECT_EQ(t.chipMaximo, 40);
}

TEST(Sensores, ThermalZonesWhenNoHwmonAndNothingAtAll)
{
    KernelTree tree;
    EXPECT_EQ(Sensores(tree.roots()).ler(), Temperaturas{});
    EXPECT_FALSE(Temperatura::cpu(tree.roots()));
    tree.write("sys/class/thermal/thermal_zone0/type", "acpitz\n");
    tree.write("sys/class/thermal/thermal_zone0/temp", "30000\n");
    tree.write("sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n");
    tree.write("sys/class/thermal/thermal_zone1/temp", "55000\n");
    EXPECT_EQ(Sensores(tree.roots()).ler().chipMaximo, 55);
    // No chip among them: the mean of every valid reading.
    tree.write("sys/class/thermal/thermal_zone1/type", "pch\n");
    EXPECT_EQ(Temperatura::cpu(tree.roots()), 42.5);
}

TEST(Rates, BetweenTwoReadings)
{
    double now = 10;
    QList<ProcInfo> procs;
    QHash<qint32, quint64> gpu;
    QHash<qint32, Rede::Bytes> net;
    ColetorProcessos coletor(ColetorProcessos::Sources{[&] { return procs; }, [&](const QList<ProcInfo> &) { return gpu; }, [&] { return net; },
                                                       [&] { return now; }});
    auto p = [](qint32 pid, double cpuSeconds, std::optional<ContadoresProc> c, double listedCpu = 7) {
        ProcInfo i;
        i.pid = pid;
        i.cpuSeconds = cpuSeconds;
        i.cpu = listedCpu;
        i.contadores = c;
        return i;
    };
    procs = {p(1, 10, ContadoresProc{100, 100, 0}), p(2, 50, std::nullopt), p(3, 5, ContadoresProc{0, 0, 0})};
    gpu = {{1, 1000000000}};
    net = {{1, {1000, 1000}}};
    QList<ProcInfo> first = coletor.ler(true, true);
    EXPECT_EQ(first[0].cpu, 7); // no rates yet
    EXPECT_EQ(first[0].uso, UsoProc{});

    now += 2;
    procs = {p(1, 11, ContadoresProc{4100, 100, 4000000000}), p(2, 1, std::nullopt), p(3, 6, std::nullopt), p(4, 1, std::nullopt)};
    gpu = {{1, 1500000000}};
    net = {{1, {900, 3000}}};
    const QList<ProcInfo> second = coletor.ler(true, true);
    EXPECT_DOUBLE_EQ(second[0].cpu, 50);
    EXPECT_DOUBLE_EQ(second[0].uso.lendo, 2000);
    EXPECT_DOUBLE_EQ(second[0].uso.gravando, 0);
    EXPECT_DOUBLE_EQ(second[0].uso.watts, 2);
    EXPECT_DOUBLE_EQ(second[0].uso.gpu, 25);
    EXPECT_DOUBLE_EQ(second[0].uso.baixando, 0); // went back: clamped
    EXPECT_DOUBLE_EQ(second[0].uso.enviando, 1000);
    // A pid reused by a newer process, and a new process: their CPU time all
    // fell after the first listing, 2 s before. No other rates.
    EXPECT_DOUBLE_EQ(second[1].cpu, 50);
    EXPECT_EQ(second[1].uso, UsoProc{});
    EXPECT_DOUBLE_EQ(second[2].cpu, 50); // counters lost on one side: CPU only
    EXPECT_EQ(second[2].uso.lendo, 0);
    EXPECT_DOUBLE_EQ(second[3].cpu, 50);

    // GPU off for one call: the next GPU call has no baseline.
    now += 2;
    coletor.ler(false, false);
    now += 2;
    gpu = {{1, 9000000000}};
    EXPECT_EQ(coletor.ler(false, true)[0].uso.gpu, 0);
    // The same instant: nothing measured, the reading still stored.
    EXPECT_EQ(coletor.ler(false, true)[0].uso.gpu, 0);
}

TEST(Rates, EachProcessOverTheIntervalItsTimeGrewIn)
{
    // A listing that took 2 s under load read the process early; the next,
    // quick one read it late. It ran a full core between its two readings.
    double now = 12;
    QList<ProcInfo> procs;
    ColetorProcessos coletor(ColetorProcessos::Sources{[&] { return procs; }, [](const QList<ProcInfo> &) { return QHash<qint32, quint64>{}; },
                                                       [] { return QHash<qint32, Rede::Bytes>{}; }, [&] { return now; }});
    auto p = [](double readAt, double cpuSeconds, quint64 read) {
        ProcInfo i;
        i.pid = 7;
        i.readAt = readAt;
        i.cpuSeconds = cpuSeconds;
        i.contadores = ContadoresProc{read, 0, 0};
        return i;
    };
    procs = {p(10.0, 100, 0)};
    coletor.ler(false, false);
    now = 14.2;
    procs = {p(14.0, 104.0, 4000)};
    const ProcInfo measured = coletor.ler(false, false).first();
    EXPECT_DOUBLE_EQ(measured.cpu, 100);
    EXPECT_DOUBLE_EQ(measured.uso.lendo, 1000);
}

namespace {

// A /proc of processes that have just started, for the collector.
struct YoungProcesses {
    KernelTree tree;
    const long hz = sysconf(_SC_CLK_TCK);

    YoungProcesses() { tree.write("proc/uptime", "1000.00 5000.00\n"); }
    // A process `ageTicks` old that has used `cpuTicks`.
    void add(qint32 pid, const char *name, quint64 cpuTicks, quint64 ageTicks, int threads = 1) const
    {
        const quint64 start = quint64(1000 * hz) - ageTicks;
        tree.write(QStringLiteral("proc/%1/stat").arg(pid),
                   QByteArray::number(pid) + " (" + name + ") R 1 1 1 0 -1 0 0 0 0 0 " + QByteArray::number(cpuTicks)
                       + " 0 0 0 20 0 " + QByteArray::number(threads) + " 0 " + QByteArray::number(start) + " 0 0\n");
    }
    ColetorProcessos collector(int cores)
    {
        auto table = std::make_shared<ProcessTable>(tree.roots().proc);
        return ColetorProcessos(ColetorProcessos::Sources{
            [table] {
                QList<ProcInfo> out;
                for (const ProcessEntry &e : table->list())
                    out.append(ProcessScanner::fromEntry(e));
                return out;
            },
            [](const QList<ProcInfo> &) { return QHash<qint32, quint64>{}; }, [] { return QHash<qint32, Rede::Bytes>{}; }, steadySeconds, cores});
    }
};

double cpuOf(const QList<ProcInfo> &list, qint32 pid)
{
    for (const ProcInfo &p : list)
        if (p.pid == pid)
            return p.cpu;
    return -1;
}

} // namespace

// Seen for the first time, a process's share is its CPU time over its age,
// both counted in whole ticks: young ones are held to what their threads
// could have used, and all of them together to the machine's cores.
TEST(Rates, YoungProcessesStayWithinTheirThreadsAndTheMachine)
{
    YoungProcesses proc;
    proc.add(10, "python3", 6, 2); // 60 ms in 20 ms: one thread
    proc.add(11, "worker", 6 * proc.hz, 2 * proc.hz, 4); // 6 s in 2 s on four threads
    proc.add(12, "daemon", 100 * proc.hz, 1000 * proc.hz); // 100 s in 1000 s
    proc.add(13, "mkdir", 10, 0); // 100 ms, started as the listing began
    const QList<ProcInfo> eight = proc.collector(8).ler(false, false);
    // Each age is taken as its process is read, a moment past the uptime.
    EXPECT_DOUBLE_EQ(cpuOf(eight, 10), 100);
    EXPECT_NEAR(cpuOf(eight, 11), 300, 10);
    EXPECT_NEAR(cpuOf(eight, 12), 10, 0.01);
    EXPECT_DOUBLE_EQ(cpuOf(eight, 13), 100);

    // On two cores the same readings add up to more than there was: each
    // share gives up the same part, and no group passes the machine.
    const QList<ProcInfo> two = proc.collector(2).ler(false, false);
    double sum = 0;
    for (const ProcInfo &p : two)
        sum += p.cpu;
    EXPECT_NEAR(sum, 200, 1e-9);
    // The worker is first held to the two cores, then gives up its part.
    EXPECT_NEAR(cpuOf(two, 11) / cpuOf(two, 10), 2, 0.1);
    for (const AppGroup &g : ProcessScanner::groups(two)) {
        double group = 0;
        for (const ProcInfo &p : g.processes)
            group += p.cpu;
        EXPECT_LE(group, 200 + 1e-9) << g.id.toStdString();
    }
}

// Between two listings, a process new since the first is measured over the
// time since then (over its age when the first missed it), and a process
// over its own interval, within the threads it had at either reading.
TEST(Rates, NewProcessesOverTheTimeSinceTheLastListing)
{
    double now = 10;
    QList<ProcInfo> procs;
    ColetorProcessos coletor(ColetorProcessos::Sources{[&] { return procs; }, [](const QList<ProcInfo> &) { return QHash<qint32, quint64>{}; },
                                                       [] { return QHash<qint32, Rede::Bytes>{}; }, [&] { return now; }, 8});
    auto p = [](qint32 pid, double cpuSeconds, double uptime, int threads = 1, quint64 start = 1) {
        ProcInfo i;
        i.pid = pid;
        i.cpuSeconds = cpuSeconds;
        i.uptime = uptime;
        i.threads = threads;
        i.startTicks = start;
        return i;
    };
    procs = {p(1, 10, 100), p(5, 3, 50), p(6, 20, 100, 2)};
    coletor.ler(false, false);
    now = 12;
    procs = {p(1, 11, 102), p(2, 0.5, 0.6), p(3, 1, 5), p(5, 0.2, 0.3, 1, 2), p(6, 26, 102, 1)};
    const QList<ProcInfo> second = coletor.ler(false, false);
    EXPECT_DOUBLE_EQ(cpuOf(second, 1), 50);
    EXPECT_DOUBLE_EQ(cpuOf(second, 2), 25); // born 0.6 s ago: 0.5 s over the 2 s since the listing
    EXPECT_DOUBLE_EQ(cpuOf(second, 3), 20); // missed by the last listing: over its 5 s
    EXPECT_DOUBLE_EQ(cpuOf(second, 5), 10); // a newer process under the same pid
    EXPECT_DOUBLE_EQ(cpuOf(second, 6), 200); // 6 s in 2 s: two threads at most
}

TEST(Rates, NettopLines)
{
    using R = std::optional<std::tuple<qint32, quint64, quint64>>;
    EXPECT_EQ(Rede::parse(QStringLiteral("12:00:00.1,a.b,c.42,100,200,")), R(std::make_tuple(42, 100, 200)));
    EXPECT_EQ(Rede::parse(QStringLiteral("Safari.123,5,6,")), R(std::make_tuple(123, 5, 6)));
    EXPECT_FALSE(Rede::parse(QStringLiteral("Safari.123,x,6,")));
    EXPECT_FALSE(Rede::parse(QStringLiteral("Safari.123,,6,")));
    EXPECT_FALSE(Rede::parse(QStringLiteral("123,5,")));
    EXPECT_FALSE(Rede::parse(QStringLiteral("nopid,5,6,")));
    EXPECT_FALSE(Rede::parse(QStringLiteral("name.,5,6,")));
}

TEST(Rates, DrmFdinfo)
{
    const auto c = GPU::parseFdinfo("pos:\t0\nflags:\t02100002\ndrm-driver:\ti915\ndrm-client-id:\t7\n"
                                    "drm-engine-render:\t500000000 ns\ndrm-engine-video:\t25 ns\ndrm-engine-capacity-video:\t2\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->first, 500000025u);
    EXPECT_EQ(c->second, 7u);
    EXPECT_FALSE(GPU::parseFdinfo("pos:\t0\nflags:\t02\n"));
}

// The engine time is read for the user's own processes of the listing, each
// DRM client once however many descriptors it has open.
TEST(Rates, DrmTimeOfTheListedOwnProcesses)
{
    KernelTree tree;
    const QByteArray client = "drm-client-id:\t4\ndrm-engine-render:\t300 ns\n";
    tree.write("proc/10/fdinfo/5", client);
    tree.write("proc/10/fdinfo/6", client);
    tree.write("proc/10/fdinfo/7", "drm-client-id:\t9\ndrm-engine-render:\t20 ns\n");
    tree.write("proc/11/fdinfo/3", client);
    tree.write("proc/12/fdinfo/3", client); // not in the listing
    tree.write("proc/13/fdinfo/3", "pos:\t0\n");
    auto listed = [](qint32 pid, quint32 uid) {
        ProcInfo p;
        p.pid = pid;
        p.uid = uid;
        return p;
    };
    const quint32 me = ::getuid();
    const auto table = GPU::tempoPorProcesso({listed(10, me), listed(11, me + 1), listed(13, me)}, tree.roots());
    EXPECT_EQ(table, (QHash<qint32, quint64>{{10, 320}}));
}

TEST(Rates, AHungToolIsStopped)
{
    EXPECT_EQ(Rede::runWithTimeout("/bin/sh", {"-c", "echo out; exec sleep 30"}, 300), QString());
    EXPECT_EQ(Rede::runWithTimeout("/bin/sh", {"-c", "echo out"}, 5000), QStringLiteral("out\n"));
    EXPECT_EQ(Rede::runWithTimeout("/nonexistent/nettop", {}, 5000), QString());
}

TEST(Rates, SocketStatistics)
{
    // Recorded from this machine, with two external sockets added.
    const QString ss = QStringLiteral(
        "CLOSE-WAIT 0      0      127.0.0.1:43570 127.0.0.1:18777 users:((\"python3\",pid=497,fd=3))\n"
        "\t bbr wscale:10,10 rto:204 rtt:0.031/0.017 mss:32768 bytes_sent:27 bytes_acked:28 bytes_received:24527 segs_out:6\n"
        "ESTAB 0      0      10.0.0.5:51234 93.184.216.34:443 users:((\"firefox\",pid=2841,fd=91),(\"firefox\",pid=2900,fd=12))\n"
        "\t cubic wscale:7,7 rto:228 bytes_sent:5000 bytes_retrans:100 bytes_acked:4900 bytes_received:1000000 segs_out:90\n"
        "ESTAB 0      0      [2001:db8::5]:40000 [2001:db8::1]:443 users:((\"firefox\",pid=2841,fd=92))\n"
        "\t cubic bytes_acked:100 bytes_received:200\n"
        "FIN-WAIT-2 0      0      10.0.0.5:18777 10.0.0.9:43570\n"
        "\t                                        \n");
    const auto table = Rede::parseSs(ss);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(2841), (Rede::Bytes{1000200, 5000}));
}
