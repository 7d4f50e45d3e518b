#include "HostileFiles.h"
#include "Locations.h"
#include "MonitorHistorico.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace {

void writeHistory(const QByteArray &json)
{
    QDir().mkpath(QFileInfo(HistoricoMonitor::arquivo()).path());
    QFile f(HistoricoMonitor::arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(json);
}

} // namespace

TEST(History, FileFormatAndRoundTrip)
{
    TempHome home;
    EXPECT_TRUE(HistoricoMonitor::arquivo().endsWith("/Varrelo/monitor-historico.json"));
    EXPECT_TRUE(QFileInfo(HistoricoMonitor::arquivo()).absolutePath().startsWith(home.path()));
    const QList<PontoMinuto> points{{0.0, {{"cpu", 12.5}, {"memoria", 40}}}, {60.25, {{"cpu", 1}}}};
    EXPECT_EQ(HistoricoMonitor::encode(points),
              QByteArray(R"([{"t":0,"v":{"cpu":12.5,"memoria":40}},{"t":60.25,"v":{"cpu":1}}])"));
    // Unix 978,307,200 is the file's zero.
    EXPECT_DOUBLE_EQ(978307200 - HistoricoMonitor::kReferenceOffset, 0.0);

    ASSERT_TRUE(HistoricoMonitor::salvar(points));
    EXPECT_EQ(HistoricoMonitor::carregar(100), points);
}

TEST(History, ValuesOnlyForTheHardwareThere)
{
    Snapshot s;
    s.cpuUser = 10;
    s.cpuSystem = 5;
    s.memTotal = 1000;
    s.memCached = 300;
    s.memFree = 200;
    s.diskRead = 7;
    s.netUp = 3;
    QMap<Recurso, double> v = HistoricoMonitor::valores(s, std::nullopt);
    EXPECT_EQ(v, (QMap<Recurso, double>{{Recurso::cpu, 15}, {Recurso::memoria, 50}, {Recurso::disco, 7}, {Recurso::rede, 3}}));
    s.gpu = 33;
    s.battery = BatteryInfo{77, false, false, {}, {}, {}, {}};
    v = HistoricoMonitor::valores(s, Temperaturas{61, 50, {}, {}, ThermalState::nominal});
    EXPECT_EQ(v.value(Recurso::gpu), 33);
    EXPECT_EQ(v.value(Recurso::bateria), 77);
    EXPECT_EQ(v.value(Recurso::temperatura), 61);
    s.memTotal = 0;
    EXPECT_EQ(HistoricoMonitor::valores(s, std::nullopt).value(Recurso::memoria), 0);
}

TEST(History, LoadingKeepsTheLastDayAndSetsABadFileAside)
{
    TempHome home;
    const double now = 1000000;
    writeHistory(QByteArray(R"([{"v":{"cpu":1},"t":)") + QByteArray::number(now - 86400, 'f', 1) + R"(},{"t":)"
                 + QByteArray::number(now - 86399.5, 'f', 1) + R"(,"v":{}}])");
    const QList<PontoMinuto> loaded = HistoricoMonitor::carregar(now);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].t, now - 86399.5);

    writeHistory("[]");
    EXPECT_TRUE(HistoricoMonitor::carregar(now).isEmpty());

    // Each one set aside keeps the ones before it: the next free name.
    const QByteArray bads[] = {R"([{"t":1,"v":{"cpu":1}},{"t":2}])", R"([{"t":1,"v":{"cpu":null}}])", "{}", "not json"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray &bad = bads[i];
        writeHistory(bad);
        EXPECT_TRUE(HistoricoMonitor::carregar(now).isEmpty()) << bad.constData();
        EXPECT_FALSE(QFile::exists(HistoricoMonitor::arquivo()));
        QFile aside(HistoricoMonitor::arquivo() + ".unreadable" + (i ? " " + QString::number(i + 1) : QString()));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bad);
    }
}

// The history is read at start on a pool thread: a FIFO in its place kept
// that thread, and with it the quit, waiting for ever; a link to /dev/zero
// read until memory ran out, and so did a file of many gigabytes. Each is set
// aside unread, as a file that does not decode is, and the next save writes
// a fresh file.
TEST(History, AFileThatIsNotASmallRegularFileIsSetAsideUnread)
{
    const double now = 1000000;
    // Points of the last day, far more than a day at one a minute can hold.
    QByteArray oversize = "[";
    while (oversize.size() < (9 << 20))
        oversize += R"({"t":999999,"v":{"cpu":1}},)";
    oversize.back() = ']';

    struct Kind {
        const char *name;
        std::function<bool(const QString &)> plant;
    };
    const Kind kinds[] = {
        {"FIFO", [](const QString &path) { return HostileFiles::makeFifo(path); }},
        {"link to /dev/zero", [](const QString &path) { return HostileFiles::makeLink("/dev/zero", path); }},
        {"oversize file", [&](const QString &) { writeHistory(oversize); return true; }},
    };
    for (const Kind &kind : kinds) {
        TempHome home;
        const QString file = HistoricoMonitor::arquivo();
        ASSERT_TRUE(kind.plant(file)) << kind.name;
        QList<PontoMinuto> loaded{{1, {}}};
        ASSERT_TRUE(HostileFiles::returnsPromptly(file, [&] { loaded = HistoricoMonitor::carregar(now); })) << kind.name;
        EXPECT_TRUE(loaded.isEmpty()) << kind.name;
        EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink()) << kind.name;
        EXPECT_TRUE(QFileInfo(file + ".unreadable").exists() || QFileInfo(file + ".unreadable").isSymLink()) << kind.name;

        ASSERT_TRUE(HistoricoMonitor::salvar({{now - 60, {{"cpu", 2}}}})) << kind.name;
        EXPECT_EQ(HistoricoMonitor::carregar(now).size(), 1) << kind.name;
    }
}

TEST(History, ValuesThatAreNotFiniteAreLeftOut)
{
    TempHome home;
    const QList<PontoMinuto> points{{5, {{"cpu", std::numeric_limits<double>::quiet_NaN()},
                                         {"rede", std::numeric_limits<double>::infinity()},
                                         {"memoria", 20}}}};
    ASSERT_TRUE(HistoricoMonitor::salvar(points));
    const QList<PontoMinuto> loaded = HistoricoMonitor::carregar(10);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].v, (QMap<QString, double>{{"memoria", 20}}));
}

// A file that says the processor ran at 1e300 % drew a 300-digit reading
// and a disk rate of 1e300 a peak of 9,22 EB/s: what is read back is kept to
// what its figure can be, or left out of its point.
TEST(History, ValuesOutsideTheirFiguresRangeAreKeptToItOrLeftOut)
{
    struct Row {
        const char *key;
        const char *written;
        std::optional<double> read;
    };
    const Row rows[] = {
        {"cpu", "1e300", 100},
        {"cpu", "-5", 0},
        {"cpu", "100.00000000000001", 100},
        {"cpu", "37.5", 37.5},
        {"memoria", "-1e300", 0},
        {"gpu", "250", 100},
        {"bateria", "101", 100},
        {"disco", "1e300", std::nullopt},
        {"disco", "-1", std::nullopt},
        {"disco", "2500000000", 2.5e9},
        {"rede", "1e13", 1e13},
        {"rede", "1.0001e13", std::nullopt},
        {"rede", "0", 0},
        {"temperatura", "61.5", 61.5},
        {"temperatura", "1e300", std::nullopt},
        {"temperatura", "-40", std::nullopt},
        // No resource's: never shown, kept for whoever wrote it.
        {"ventoinha", "1e300", 1e300},
    };
    TempHome home;
    const double now = 1000000;
    for (const Row &row : rows) {
        // Beside each value, one that is kept as it is.
        const QByteArray other = QByteArray(row.key) == "memoria" ? "cpu" : "memoria";
        writeHistory(R"([{"t":999000,"v":{")" + other + R"(":20,")" + row.key + R"(":)" + row.written + "}}]");
        const QList<PontoMinuto> loaded = HistoricoMonitor::carregar(now);
        ASSERT_EQ(loaded.size(), 1) << row.key << " " << row.written;
        EXPECT_EQ(loaded[0].v.contains(row.key), row.read.has_value()) << row.key << " " << row.written;
        if (row.read) {
            EXPECT_EQ(loaded[0].v.value(row.key), *row.read) << row.key << " " << row.written;
        }
        EXPECT_EQ(loaded[0].v.value(other), 20) << row.key << " " << row.written;
    }

    // JSON has no NaN or infinity, and a number past what a double holds
    // does not decode: the file is set aside. The values handed over in
    // code are held to the same ranges.
    writeHistory(R"([{"t":999000,"v":{"cpu":1e400}}])");
    EXPECT_TRUE(HistoricoMonitor::carregar(now).isEmpty());
    for (const char *key : {"cpu", "disco", "temperatura", "ventoinha"}) {
        EXPECT_FALSE(HistoricoMonitor::withinRange(key, std::numeric_limits<double>::quiet_NaN())) << key;
        EXPECT_FALSE(HistoricoMonitor::withinRange(key, std::numeric_limits<double>::infinity())) << key;
        EXPECT_FALSE(HistoricoMonitor::withinRange(key, -std::numeric_limits<double>::infinity())) << key;
    }
}

// A point dated after the load was never recorded: first in the list it
// kept every later point from ageing out. The others stay.
TEST(History, PointsFromTheFutureAreLeftOut)
{
    TempHome home;
    const double now = 1000000;
    writeHistory(R"([{"t":1e300,"v":{"cpu":4}},{"t":999000,"v":{"cpu":1}},{"t":1000000,"v":{"cpu":2}},)"
                 R"({"t":1000001,"v":{"cpu":3}}])");
    const QList<PontoMinuto> loaded = HistoricoMonitor::carregar(now);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].v.value("cpu"), 1);
    EXPECT_EQ(loaded[1].v.value("cpu"), 2);
}

TEST(History, AWriteFailureIsSilent)
{
    // A file where the data folder should be: no folder, no write (this
    // holds for root too, unlike permissions).
    TempHome home;
    Locations::setApplicationSupport(home.write("blocked") + "/share");
    EXPECT_FALSE(HistoricoMonitor::salvar({{1, {{"cpu", 1}}}}));
    Locations::setApplicationSupport(home.mkdir("share"));
    EXPECT_TRUE(HistoricoMonitor::salvar({{1, {{"cpu", 1}}}}));
}

TEST(History, FirstReadingOnlyPrimes)
{
    HistoricoMonitor h;
    EXPECT_FALSE(h.ler());
    const auto p = h.ler();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->v.contains("cpu"));
    EXPECT_TRUE(p->v.contains("memoria"));
    EXPECT_NEAR(p->t, HistoricoMonitor::agora(), 5);
}
