/*
 * Drives MonitorConferencia::rodar with fabricated sources and compares the printed report line by
 * line, then runs it once more on the real ones. The first test replaces the sources the report
 * draws on, clocks included, so every figure in the expected text can be worked out by hand. The
 * second keeps the machine's own sources and checks only wording that doesn't depend on measured
 * values.
 */
#include "Locations.h"
#include "MonitorConferencia.h"
#include "Words.h"
#include "WriteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

ProcInfo proc(qint32 pid, const QString &path, double cpu, qint64 memory)
{
    ProcInfo p;
    p.pid = pid;
    p.path = path;
    p.cpu = cpu;
    p.memory = memory;
    p.uid = getuid();
    return p;
}

} // namespace

TEST(SelfCheck, Report)
{
    // The processes are this user's, a person's on this machine.
    QTemporaryDir root;
    // Starting the range at 0 keeps the current uid inside it even when the tests run as root.
    writeFile(root.filePath("etc/login.defs"), "UID_MIN 0\nUID_MAX 60000\n");
    Locations::setSystemRoot(root.path());
    int reads = 0;
    double processor = 0;
    MonitorConferencia::Sources f;
    // Both flags are ignored: each call gives the same four processes, and the count shows how
    // often the report listed them.
    f.read = [&](bool, bool) {
        ++reads;
        return QList<ProcInfo>{proc(10, "/usr/bin/a", 12.345, 1048576), proc(11, "/opt/b", 0, 0), proc(12, "/opt/c", 0, 0),
                               proc(13, "/opt/d", 3, 0)};
    };
    f.sample = [] {
        Snapshot s;
        s.cpuUser = 10;
        s.cpuSystem = 2.55;
        s.memTotal = 100;
        s.memCached = 80;
        s.memFree = 50;
        s.nucleos = {12.4, 3};
        s.diskRead = 1500.9;
        s.diskTotal = 1000000000000;
        s.diskFree = 500000000000;
        return s;
    };
    f.sensors = [] { return Temperaturas{}; };
    f.memory = [] { return SystemMemory{}; };
    f.cores = [] { return 2; };
    f.pause = [] {};
    double wall = 0;
    // Each call moves time on by 0.8124 s, so two consecutive readings lie 812 ms apart. The
    // processor clock below steps 0.0015 s in the same way, which gives 1,5 ms for each timed
    // step.
    f.clock = [&] { return wall += 0.8124; };
    f.processorTime = [&] { return processor += 0.0015; };

    QString text;
    QTextStream out(&text);
    MonitorConferencia::rodar(out, f);
    // The root is global state, so it is put back before any ASSERT can leave the test early and
    // carry it into later tests.
    Locations::setSystemRoot({});
    EXPECT_EQ(reads, 3);
    const QStringList lines = text.split('\n');
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("rodada normal: ps 1,5 ms · grupos 1,5 ms · sampler 1,5 ms · memória 1,5 ms · sensores 1,5 ms"));
    EXPECT_EQ(lines[1], QStringLiteral("custo da leitura: 812 ms · 4 processos em 4 grupos"));
    // 10 + 2.55 = 12.55, shown as 12,6.
    EXPECT_EQ(lines[2], QStringLiteral("cpu 12,6% gpu -% núcleos [\"12\", \"3\"]"));
    // Free plus cached (130) exceeds the total (100); the used figure stops at zero instead of
    // going negative.
    EXPECT_EQ(lines[3], QStringLiteral("mem usada Zero KB swap Zero KB pressão 1"));
    EXPECT_EQ(lines[4], QStringLiteral("disco ↓2 KB/s ↑0 bytes/s rede ↓0 bytes/s ↑0 bytes/s"));
    EXPECT_EQ(lines[5], QStringLiteral("bateria -1% - W"));
    EXPECT_EQ(lines[6], QStringLiteral("temp chip - média - bateria - ssd -"));
    EXPECT_EQ(lines[7], QStringLiteral("-- cpu (% de 1 núcleo), por processo"));
    // Sorted by use, highest first; pids 11 and 12 used nothing and get no row.
    EXPECT_EQ(lines[8], QStringLiteral("  10 a: 12,35"));
    EXPECT_EQ(lines[9], QStringLiteral("  13 d: 3,00"));
    EXPECT_EQ(lines[10], QStringLiteral("-- memória (MB), por processo"));
    EXPECT_EQ(lines[11], QStringLiteral("  10 a: 1,00"));
    EXPECT_EQ(lines[12], QStringLiteral("-- disco (B/s), por processo"));
    const qsizetype verdicts = lines.indexOf(QStringLiteral("-- leituras"));
    // indexOf gives -1 when the heading is absent, and the offsets below need a real position.
    ASSERT_GT(verdicts, 0);
    // The list above counts in percent of one core, the verdict in percent of the machine: 12.345
    // over 2 cores is 6%.
    EXPECT_EQ(lines[verdicts + 1], QStringLiteral("  CPU: CPU tranquila: 13% em uso. Quem mais usa é a, com 6%."));
    EXPECT_EQ(lines[verdicts + 6], QStringLiteral("  Bateria: Sem bateria. "));
    EXPECT_EQ(lines[verdicts + 7], Words::local(QStringLiteral("  Temperatura: Sem sensores neste Mac. ")));
    EXPECT_EQ(lines[verdicts + 8], QStringLiteral("  geral (CPU): CPU tranquila: 13% em uso"));
}

TEST(SelfCheck, OnThisMachine)
{
    MonitorConferencia::Sources f = MonitorConferencia::Sources::real();
    // Without the wait between readings the test stays quick; the figures it would affect aren't
    // checked.
    f.pause = [] {};
    QString text;
    QTextStream out(&text);
    MonitorConferencia::rodar(out, f);
    EXPECT_TRUE(text.startsWith("rodada normal: ps "));
    EXPECT_TRUE(text.contains("\n-- leituras\n  CPU: "));
    EXPECT_TRUE(text.contains("\n  geral ("));
}
