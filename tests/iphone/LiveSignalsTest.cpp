/*
 * Checks how one machine's live readings are collected, turned into JSON and handed to a bridge,
 * without touching real sensors. A snapshot goes through toJson and fromJson, while the collector
 * reads from a fake machine whose clock, tick counters and process groups the test changes between
 * calls. Collector results depend on earlier calls, so the order of the readings inside those
 * tests matters. The last tests compare the text that the self-checks print.
 */
#include "Coletor.h"
#include "Nuvem.h"
#include "Ponte.h"
#include "IPhoneChecks.h"
#include "Settings.h"
#include "Sinais.h"
#include "TempHome.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

Sinais sample()
{
    Sinais s;
    s.papel = "mac";
    s.nome = "estacao";
    s.modelo = "ThinkPad";
    s.sistema = "Debian GNU/Linux 12";
    // The 250 ms make a conversion that drops fractions of a second fail the round trip.
    s.quando = QDateTime(QDate(2026, 12, 14), QTime(10, 0, 1, 250), Qt::UTC);
    s.memUsada = 4'000'000'000;
    s.memTotal = 16'000'000'000;
    s.discoLivre = 100;
    s.discoTotal = 1000;
    s.ligadoHa = 3600.5;
    s.processos = {{"firefox", 12.5, 900'000'000}, {"say \"hi\"", 0, 1}};
    return s;
}

// Sources that answer from the test's variables.
struct FakeMachine {
    std::optional<Coletor::Ticks> ticks;
    QList<Coletor::Group> groups;
    int groupReads = 0;
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);

    Coletor::Sources sources()
    {
        // The closures are matched by position and keep a pointer to this object, so it has to
        // outlive the collector and stay where it is. Both pairs hold the total second, hence
        // memTotal 2 and discoTotal 4 below.
        return {[this] { return ticks; },
                [] { return std::pair<qint64, qint64>{1, 2}; },
                [] { return std::pair<qint64, qint64>{3, 4}; },
                [] { return std::nullopt; },
                [] { return std::nullopt; },
                [this] {
                    ++groupReads;
                    return groups;
                },
                [] { return false; },
                [] { return 0; },
                [] { return 12.0; },
                [this] { return now; }};
    }
};

} // namespace

TEST(Sinais, JsonRoundTripAndRequiredKeys)
{
    Sinais s = sample();
    const QJsonObject json = s.toJson();
    // Unset optional readings leave their key out instead of writing null or zero.
    for (const char *absent : {"cpu", "bateria", "temperatura", "lixo", "lixeira", "fotos", "videos", "liberado"})
        EXPECT_FALSE(json.contains(QLatin1String(absent))) << absent;
    // Seconds since 2001-01-01 UTC by default.
    EXPECT_DOUBLE_EQ(json["quando"].toDouble(), 818'935'201.25);
    EXPECT_EQ(Sinais::fromJson(json), s);

    s.cpu = 0.25;
    s.bateria = 80;
    s.fotos = 3;
    EXPECT_EQ(Sinais::fromJson(s.toJson(Sinais::Dates::Iso8601), Sinais::Dates::Iso8601)->bateria, 80);
    EXPECT_EQ(Sinais::fromJson(s.toJson()), s);

    // Each pass removes one key from a complete object, so a rejection can be blamed on that key
    // alone.
    for (const char *key : {"nome", "papel", "memTotal", "processos", "quando", "carregando"}) {
        QJsonObject missing = s.toJson();
        missing.remove(QLatin1String(key));
        EXPECT_FALSE(Sinais::fromJson(missing)) << key;
    }
    QJsonObject wrong = s.toJson();
    // A text value here rejects the whole snapshot; it is neither converted nor skipped.
    wrong["termico"] = "1";
    EXPECT_FALSE(Sinais::fromJson(wrong));
}

TEST(Coletor, CpuShareFromTheTickBaseline)
{
    FakeMachine machine;
    Coletor collector("mac", machine.sources());
    EXPECT_FALSE(collector.coletar().cpu) << "no share without a baseline";
    machine.ticks = Coletor::Ticks{100, 50, 1000, 10};
    EXPECT_FALSE(collector.coletar().cpu);
    machine.ticks = Coletor::Ticks{130, 60, 1060, 10};
    // The counters grew by 30, 10, 60 and 0. The third one is idle time, so the share is (30 + 10
    // + 0) / 100 = 0.4.
    EXPECT_DOUBLE_EQ(*collector.coletar().cpu, 0.4);
    // Counters that went back give no share and a new baseline.
    machine.ticks = Coletor::Ticks{1, 1, 1, 0};
    EXPECT_FALSE(collector.coletar().cpu);
    machine.ticks = Coletor::Ticks{2, 1, 2, 0};
    EXPECT_DOUBLE_EQ(*collector.coletar().cpu, 0.5);
}

TEST(Coletor, ProcessListTopSixCachedForSixSeconds)
{
    FakeMachine machine;
    for (int i = 0; i < 8; ++i)
        machine.groups.append({QString("g%1").arg(i), 1.0, i == 7 ? 500 : 100});
    Coletor collector("mac", machine.sources());
    const Sinais first = collector.coletar();
    ASSERT_EQ(first.processos.size(), 6);
    // Sorting is by memory, largest first: g7 has 500, and g0 to g4 fill the other five places
    // among equals, leaving out g5 and g6.
    EXPECT_EQ(first.processos[0].nome, "g7");
    // Equal memory keeps the grouping's order.
    EXPECT_EQ(first.processos[1].nome, "g0");
    EXPECT_EQ(first.processos[5].nome, "g4");
    EXPECT_EQ(first.papel, "mac");
    EXPECT_EQ(first.memTotal, 2);
    EXPECT_EQ(first.discoTotal, 4);
    EXPECT_FALSE(first.bateria);
    EXPECT_FALSE(first.carregando);

    machine.groups = {{"novo", 0, 1}};
    machine.now = machine.now.addSecs(1);
    EXPECT_EQ(collector.coletar().processos, first.processos);
    machine.now = machine.now.addSecs(6);
    // The clock is now 7 s past the first reading, so the groups are read a second time; the
    // reading at 1 s came from the cache.
    EXPECT_EQ(collector.coletar().processos.size(), 1);
    EXPECT_EQ(machine.groupReads, 2);
}

TEST(Ponte, SharedBridgeRolesAndNotifications)
{
    EXPECT_EQ(&Ponte::doMac(), &Ponte::doMac());
    EXPECT_EQ(Ponte::doMac().papel(), Ponte::Papel::mac);
    EXPECT_EQ(Ponte::doMac().coletorPapel(), "mac");
    EXPECT_EQ(Ponte::doMac().estadoText(), "parado");
    EXPECT_EQ(Ponte::papelFrom("mac"), Ponte::Papel::mac);
    EXPECT_EQ(Ponte::papelFrom("iphone"), Ponte::Papel::iphone);
    EXPECT_EQ(Ponte::papelFrom("Mac"), std::nullopt);

    TempHome home;
    {
        Ponte fresh(Ponte::Papel::iphone);
        EXPECT_EQ(fresh.ultimoComandoVisto(), std::nullopt);
    }
    // Stored before the bridge is built, because the bridge is expected to start with the saved
    // command.
    Settings::setValue(Settings::ponteUltimoComando, QStringLiteral("limpar"));
    Ponte bridge(Ponte::Papel::mac);
    EXPECT_EQ(bridge.ultimoComandoVisto(), "limpar");

    QSignalSpy cpu(&bridge, &Ponte::cpuOutroChanged);
    QSignalSpy otherChanges(&bridge, &Ponte::outroChanged);
    bridge.setCpuOutro({0.1, 0.2});
    bridge.setCpuOutro({0.1, 0.2});
    bridge.setCpuOutro({0.1, 0.2, 0.3});
    // Three calls give two signals, as the repeated list equals the stored one.
    EXPECT_EQ(cpu.count(), 2);
    bridge.setOutro(std::nullopt);
    EXPECT_EQ(otherChanges.count(), 0);
    bridge.setOutro(sample());
    bridge.setOutro(sample());
    // The two snapshots are separate but equal objects, so the comparison goes by value and the
    // second call stays silent.
    EXPECT_EQ(otherChanges.count(), 1);
}

TEST(Nuvem, UnavailableStoreAndTheChecks)
{
    EXPECT_FALSE(Nuvem::disponivel());
    Nuvem::salvar("Sinais", "teste", Nuvem::Retorno{"1", "oi"}.toJson());
    EXPECT_EQ(Nuvem::ler("teste"), std::nullopt);
    // QJsonObject keeps its keys sorted, which makes this exact text dependable.
    EXPECT_EQ(QJsonDocument(Nuvem::Retorno{"1", "oi"}.toJson()).toJson(QJsonDocument::Compact),
              R"({"id":"1","texto":"oi"})");
    EXPECT_EQ(Nuvem::Retorno::fromJson(QJsonObject{{"id", "1"}}), std::nullopt);

    QString report;
    QTextStream out(&report);
    checkNuvem(out);
    EXPECT_EQ(report, "disponivel false\nlido nada\nmac no icloud nada\n");
}

TEST(SelfChecks, PonteLineFormat)
{
    QString report;
    QTextStream out(&report);
    checkPonte(out);
    // "cpu X temp Y mem U/T bat B proc [...]" with the second reading's cpu.
    const QRegularExpression line(R"(^cpu (0|0\.\d+|1\.0|\d\.\d+e-\d\d) temp -?\d+(\.\d+)? mem \d+/\d+ bat -?\d+ proc \[.*\]\n$)");
    EXPECT_TRUE(line.match(report).hasMatch()) << report.toStdString();
    EXPECT_FALSE(report.startsWith("cpu -1.0"));
}
