/*
 * Checks how MonitorCards turns loosely typed QVariant readings into what the monitor page shows:
 * gauges, cards, panel facts, app and server rows, and dialog texts. The tests call its functions
 * directly on hand-built maps, so no window or live measurement is involved. Most card and fact
 * tests start from one baseline snapshot and override just the keys that matter, which makes
 * changing a baseline number affect expectations in several tests. Expected strings are exact
 * Portuguese text with decimal commas, and many inputs sit on either side of a threshold to fix
 * which side counts.
 */
#include "MonitorCards.h"
#include "Words.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <memory>

namespace {

// The baseline has no "gpu" or "battery" key, and tests rely on that absence to hide those cards.
// Processor load adds up to 30%, and pressure 1 is the normal level.
QVariantMap snapshot(QVariantMap extra = {})
{
    QVariantMap s{{"cpuUser", 20.0},        {"cpuSystem", 10.0},     {"memApp", 4e9},        {"memWired", 1e9},
                  {"memCompressed", 0.0},   {"memCached", 2e9},      {"memFree", 1e9},       {"memTotal", 8.0 * 1024 * 1024 * 1024},
                  {"diskRead", 1500.7},     {"diskWrite", 0.0},      {"diskFree", 50e9},     {"diskTotal", 500e9},
                  {"netDown", 2500000.0},   {"netUp", 1000.0},       {"netDownSession", 1e6}, {"netUpSession", 2e5},
                  {"nucleos", QVariantList{10.0, 50.0}}, {"carga", QVariantList{1.5, 0.5, 0.0}},
                  {"swapUsado", 0.0},       {"swapTotal", 2.0 * 1024 * 1024 * 1024}, {"pressao", 1}};
    // Inserting into a QVariantMap replaces the value of an existing key, so an override wins over
    // the baseline and a new key such as "gpu" is simply added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// Wraps the battery readings one level down, under "battery", so that the result can be passed
// straight to snapshot() as its overrides.
QVariantMap battery(QVariantMap b) { return {{"battery", b}}; }

} // namespace

// Gauges carry a 0 to 1 "value" for the drawing and a separate "text", and the two can disagree on
// purpose once the load goes over 100%.
TEST(MonitorPage, GaugesDivideSafelyAndCapTheProcessor)
{
    EXPECT_DOUBLE_EQ(MonitorCards::memoryGauge(QVariantMap{{"used", 1.0}, {"total", 1.0}}).value("value").toDouble(), 1.0);
    // A total of zero has to give 0; a plain 0/0 in floating point would give NaN.
    EXPECT_DOUBLE_EQ(MonitorCards::memoryGauge(QVariantMap{{"used", 0.0}, {"total", 0.0}}).value("value").toDouble(), 0.0);
    // Memory is counted in units of 1024³ bytes, so exactly that many bytes reads as "1 GB". Disk
    // and network figures further down use powers of 1000 instead.
    EXPECT_EQ(MonitorCards::memoryGauge(QVariantMap{{"used", 1024.0 * 1024 * 1024}, {"total", 8.0 * 1024 * 1024 * 1024}}).value("text").toString(),
              QStringLiteral("1 GB de 8 GB"));

    // An invalid QVariant stands for no reading yet. Its fields read as zero, so the gauge is
    // still complete and shows "0%".
    const QVariantMap none = MonitorCards::cpuGauge(QVariant());
    EXPECT_EQ(none.value("text").toString(), QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(none.value("value").toDouble(), 0);
    // User and system load add up to 110. The ring stops at 1 while the text keeps the real sum.
    const QVariantMap full = MonitorCards::cpuGauge(snapshot({{"cpuUser", 70.0}, {"cpuSystem", 40.0}}));
    EXPECT_DOUBLE_EQ(full.value("value").toDouble(), 1);
    EXPECT_EQ(full.value("text").toString(), QStringLiteral("110%"));
    EXPECT_EQ(MonitorCards::cpuGauge(snapshot({{"cpuUser", 37.4}, {"cpuSystem", 0.0}})).value("text").toString(), QStringLiteral("37%"));

    // The limit itself is still calm: danger starts strictly above 0.85.
    EXPECT_FALSE(MonitorCards::gaugeDanger(0.85));
    EXPECT_TRUE(MonitorCards::gaugeDanger(0.851));
}

TEST(MonitorPage, CardsShownAndCutIntoRows)
{
    // Without a snapshot there are no cards at all, rather than cards full of zeros.
    EXPECT_TRUE(MonitorCards::visibleResources(QVariant(), QVariant()).isEmpty());
    EXPECT_EQ(MonitorCards::visibleResources(snapshot(), QVariant()), (QStringList{"cpu", "memoria", "disco", "rede"}));
    // A reading without the chip's maximum hides the card.
    EXPECT_EQ(MonitorCards::visibleResources(snapshot(), QVariantMap{{"termico", 0}, {"bateria", 31.0}}).size(), 4);
    // Adding gpu, battery and a chip maximum brings in the three optional cards. They take their
    // fixed places in the order instead of going to the end: gpu lands between memoria and disco.
    const QStringList all = MonitorCards::visibleResources(snapshot({{"gpu", 3.0}, {"battery", QVariantMap{{"percent", 50}}}}),
                                                           QVariantMap{{"termico", 0}, {"chipMaximo", 60.0}});
    EXPECT_EQ(all, (QStringList{"cpu", "memoria", "gpu", "disco", "rede", "bateria", "temperatura"}));

    // Widths are tried with a gap of 14. Even a width of 10 gives one column, so the count can
    // serve as a row length or divisor without a zero check.
    const struct { double largura; int colunas; } widths[] = {{900, 3}, {1080, 4}, {536, 2}, {400, 1}, {10, 1}};
    for (const auto &w : widths)
        EXPECT_EQ(MonitorCards::colunas(w.largura, 14), w.colunas) << w.largura;

    // Seven cards cut by four give rows of 4 and 3. The last row stays short and isn't padded.
    const QVariantList rows = MonitorCards::fileiras(all, 4);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toStringList(), (QStringList{"cpu", "memoria", "gpu", "disco"}));
    EXPECT_EQ(rows[1].toStringList(), (QStringList{"rede", "bateria", "temperatura"}));

    // The result is the centre of the column. Three columns share 900 minus two gaps of 14, so
    // each is 872 / 3 = 290.667 wide and the first centre is at 145.333. A single column has no
    // gap, hence 450.
    EXPECT_NEAR(MonitorCards::denteX(0, 900, 14, 3), 145.333, 0.001);
    EXPECT_DOUBLE_EQ(MonitorCards::denteX(0, 900, 14, 1), 450);
    // The staggered entrance keeps the declaration index.
    EXPECT_EQ(MonitorCards::cardContent("disco", snapshot(), QVariant()).value("indice").toInt(), 3);
}

// Most neighbouring rows differ by just enough to cross one alert limit, so a changed comparison
// or a limit applied to the rounded number shows up as a single named failure.
TEST(MonitorPage, CardContentAtItsBoundaries)
{
    // One row of the table: the inputs of cardContent followed by the four fields expected back.
    // An empty "temperaturas" is an invalid QVariant, meaning no temperature reading.
    struct Case {
        const char *name;
        QString recurso;
        QVariantMap snapshot;
        QVariant temperaturas;
        QString valor, unidade, detalhe;
        bool alerta;
    };
    // Memory cases are built from this binary unit so the figures come out whole. Used memory is
    // total minus cached minus free: 10 - 0 - 1 gives 9, and 100 - 4 - 10 gives 86. The app and
    // wired figures of the baseline don't enter into it.
    const double gb = 1024.0 * 1024 * 1024;
    // Alerts use unrounded values: 85 and 85.1 both print "85", but only the second alerts. Memory
    // at 90% stays calm under pressure 1, while 86% under pressure 2 alerts. Disk alerts below 10%
    // free, so 50 of 500 is calm and 49.5 isn't. Battery alerts below 15% and only off the mains.
    // Minutes are padded to two digits: 125 becomes "2h05" and 59 becomes "0h59". In the warm case
    // 71.6 rounds to 72, and thermal level 1 raises the alert.
    const Case cases[] = {
        {"cpu 85", "cpu", snapshot({{"cpuUser", 60.0}, {"cpuSystem", 25.0}}), {}, "85", "%", "Apps 60% · Sistema 25%", false},
        {"cpu 85.1", "cpu", snapshot({{"cpuUser", 60.1}, {"cpuSystem", 25.0}}), {}, "85", "%", "Apps 60% · Sistema 25%", true},
        {"gpu 85.1", "gpu", snapshot({{"gpu", 85.1}}), {}, "85", "%", "Vídeo, tela e apps gráficos", true},
        {"memory 90% calm", "memoria", snapshot({{"memTotal", 10 * gb}, {"memCached", 0.0}, {"memFree", 1 * gb}, {"pressao", 1}}), {},
         "9", "GB", "de 10 GB", false},
        {"memory 86% tight", "memoria", snapshot({{"memTotal", 100 * gb}, {"memCached", 4 * gb}, {"memFree", 10 * gb}, {"pressao", 2}}), {},
         "86", "GB", "de 100 GB · apertada", true},
        {"disk 10%", "disco", snapshot({{"diskFree", 50e9}, {"diskTotal", 500e9}}), {}, "50", "GB livres",
         "Lendo 2 KB/s · gravando 0 bytes/s", false},
        {"disk 9.9%", "disco", snapshot({{"diskFree", 49.5e9}, {"diskTotal", 500e9}}), {}, "49,5", "GB livres",
         "Lendo 2 KB/s · gravando 0 bytes/s", true},
        {"network", "rede", snapshot(), {}, "2,5", "MB/s", "Enviando 1 KB/s", false},
        {"battery 14 on battery", "bateria", snapshot(battery({{"percent", 14}, {"onAC", false}, {"minutesLeft", 125}})), {}, "14", "%",
         "2h05 restantes", true},
        {"battery 14 on mains", "bateria", snapshot(battery({{"percent", 14}, {"onAC", true}, {"health", 91}})), {}, "14", "%",
         "na tomada · saúde 91%", false},
        {"battery 15", "bateria", snapshot(battery({{"percent", 15}, {"onAC", false}, {"minutesLeft", 59}})), {}, "15", "%", "0h59 restantes",
         false},
        {"battery charging", "bateria", snapshot(battery({{"percent", 50}, {"onAC", true}, {"charging", true}})), {}, "50", "%", "carregando",
         false},
        {"battery no estimate", "bateria", snapshot(battery({{"percent", 50}, {"onAC", false}})), {}, "50", "%", "na bateria", false},
        {"no battery", "bateria", snapshot(), {}, "—", "", "", false},
        {"warm", "temperatura", snapshot(), QVariantMap{{"termico", 1}, {"chipMaximo", 71.6}, {"bateria", 31.2}}, "72", "°C",
         "Bateria 31 °C · aquecendo", true},
        {"calm", "temperatura", snapshot(), QVariantMap{{"termico", 0}, {"chipMaximo", 50.0}}, "50", "°C", "normal", false},
    };
    for (const Case &c : cases) {
        // All four fields are compared even for a missing battery, where the value is a dash and
        // the unit and detail must be empty, not absent text such as "0%".
        const QVariantMap content = MonitorCards::cardContent(c.recurso, c.snapshot, c.temperaturas);
        EXPECT_EQ(content.value("valor").toString(), c.valor) << c.name;
        EXPECT_EQ(content.value("unidade").toString(), c.unidade) << c.name;
        EXPECT_EQ(content.value("detalhe").toString(), c.detalhe) << c.name;
        EXPECT_EQ(content.value("alerta").toBool(), c.alerta) << c.name;
    }
    // A percentage card has a fixed ceiling of 100. Disk has none, and that is told by an invalid
    // value, which a caller can tell apart from a ceiling of 0.
    EXPECT_FALSE(MonitorCards::cardContent("disco", snapshot(), {}).value("teto").isValid());
    EXPECT_EQ(MonitorCards::cardContent("cpu", snapshot(), {}).value("teto").toDouble(), 100);
    EXPECT_EQ(MonitorCards::cardContent("cpu", snapshot({{"cpuUser", 37.0}, {"cpuSystem", 0.0}}), {}).value("accessibleName").toString(),
              QStringLiteral("CPU: 37 %"));
}

TEST(MonitorPage, TileHistoryAndMemoryStripScale)
{
    QVariantList values;
    for (int i = 0; i < 60; ++i)
        values.append(double(i));
    // Only the newest 48 of the 60 values are kept, so the first one left is number 60 - 48 = 12.
    const QVariantList last = MonitorCards::tileHistory(values);
    ASSERT_EQ(last.size(), 48);
    EXPECT_EQ(last.first().toDouble(), 12);
    EXPECT_TRUE(MonitorCards::tileHistory(QVariant()).isEmpty());

    // The scale is the largest memory in the list. An empty list gives 1, so dividing by it
    // remains valid.
    EXPECT_EQ(MonitorCards::topAppsScale({}), 1);
    EXPECT_EQ(MonitorCards::topAppsScale({QVariantMap{{"memory", 5e8}}, QVariantMap{{"memory", 1e8}}}), 5e8);
}

TEST(MonitorPage, PanelTextsAndRowActions)
{
    // Measuring takes precedence over the count: three rows already held still report "measuring".
    EXPECT_EQ(MonitorCards::listState(true, 3), QStringLiteral("measuring"));
    EXPECT_EQ(MonitorCards::listState(false, 3), QStringLiteral("items"));
    EXPECT_EQ(MonitorCards::listState(false, 0), QStringLiteral("empty"));
    EXPECT_EQ(MonitorCards::emptyText("rede"), QStringLiteral("Ninguém usando a internet agora."));
    EXPECT_EQ(MonitorCards::emptyText("memoria"), QStringLiteral("Nada relevante agora."));
    EXPECT_EQ(MonitorCards::panelTitle("disco"), QStringLiteral("Quem tá lendo e gravando"));

    // Four kinds of row: an app that can quit, a process that can be stopped, one that allows
    // neither, and one that can just be shown in its folder.
    const QVariantMap app{{"id", "a"}, {"canQuit", true}, {"canStop", false}, {"appURL", QUrl::fromLocalFile("/usr/bin/editor")}};
    const QVariantMap own{{"id", "proc:x"}, {"canQuit", false}, {"canStop", true}};
    const QVariantMap other{{"id", "proc:y"}, {"canQuit", false}, {"canStop", false}};
    const QVariantMap revealOnly{{"id", "self"}, {"canQuit", false}, {"canStop", false}, {"appURL", QUrl::fromLocalFile("/System/Finder.app")}};
    // Closing is offered when either flag is set, forcing needs "canQuit", and revealing depends
    // on "appURL" alone, as the last row shows. The order of the entries is part of the
    // expectation.
    EXPECT_EQ(MonitorCards::menuEntries(app), (QStringList{"fechar", "forcar", "revelar"}));
    EXPECT_EQ(MonitorCards::menuEntries(own), (QStringList{"fechar"}));
    EXPECT_TRUE(MonitorCards::menuEntries(other).isEmpty());
    EXPECT_EQ(MonitorCards::menuEntries(revealOnly), (QStringList{"revelar"}));
    EXPECT_EQ(MonitorCards::quitButtonTitle(app), QStringLiteral("Fechar…"));
    EXPECT_EQ(MonitorCards::quitButtonTitle(own), QStringLiteral("Encerrar…"));
}

TEST(MonitorPage, Facts)
{
    // Flattens each fact to "label=value", so one list comparison covers labels, values and their
    // order together.
    const auto values = [](const QVariantList &facts) {
        QStringList out;
        for (const QVariant &f : facts)
            out.append(f.toMap().value("label").toString() + "=" + f.toMap().value("value").toString());
        return out;
    };
    EXPECT_EQ(values(MonitorCards::factsFor("cpu", snapshot(), {})),
              (QStringList{"Apps=20%", "Sistema=10%", "Carga 1 / 5 / 15 min=1,5 · 0,5 · 0,0"}));
    // Levels 2 and 3 share a word, so four levels give three texts.
    const std::pair<int, const char *> pressures[] = {{1, "Normal"}, {2, "Atenção"}, {3, "Atenção"}, {4, "Crítica"}};
    for (const auto &[p, text] : pressures)
        EXPECT_EQ(values(MonitorCards::factsFor("memoria", snapshot({{"pressao", p}}), {})).first(), QStringLiteral("Pressão=") + text);
    // No battery means no facts at all, unlike temperature below, which keeps its four labels and
    // fills them with dashes.
    EXPECT_TRUE(MonitorCards::factsFor("bateria", snapshot(), {}).isEmpty());
    // A negative wattage is shown by its size, -7.26 as "7,3 W", and the direction goes into the
    // label. The cycle count is missing and becomes a dash.
    EXPECT_EQ(values(MonitorCards::factsFor("bateria", snapshot(battery({{"onAC", false}, {"watts", -7.26}, {"health", 88}})), {})),
              (QStringList{"Puxando agora=7,3 W", "Saúde=88%", "Ciclos=—"}));
    // With no wattage there is no direction to name, so the label falls back to a neutral one.
    EXPECT_EQ(values(MonitorCards::factsFor("bateria", snapshot(battery({{"onAC", true}})), {})).first(), QStringLiteral("Energia=—"));
    EXPECT_EQ(values(MonitorCards::factsFor("temperatura", snapshot(), {})),
              (QStringList{"Chip, ponto mais quente=—", "Chip, média=—", "Bateria=—", "SSD=—"}));
    // Traffic is counted in powers of 1000: 2e5 bytes is exactly "200 KB".
    EXPECT_EQ(values(MonitorCards::factsFor("rede", snapshot(), {})),
              (QStringList{"Baixando=2,5 MB/s", "Enviando=1 KB/s", "Baixado com o app aberto=1 MB", "Enviado com o app aberto=200 KB"}));

    // The width is the share of 300 less 2, with a floor of 2. Half gives 150 - 2 = 148 and the
    // whole gives 298. Zero would come out negative, so the floor keeps a sliver visible.
    EXPECT_EQ(MonitorCards::capsuleWidth(300, 0, 8e9), 2);
    EXPECT_DOUBLE_EQ(MonitorCards::capsuleWidth(300, 4e9, 8e9), 148);
    EXPECT_DOUBLE_EQ(MonitorCards::capsuleWidth(300, 1, 1), 298);
    // The height is the percentage of 34, so 50 gives 17, but an idle core still gets 3.
    EXPECT_EQ(MonitorCards::coreBarHeight(0, 34), 3);
    EXPECT_EQ(MonitorCards::coreBarHeight(50, 34), 17);
}

TEST(MonitorPage, AppsRowsAndQuitDialog)
{
    // Every process gets the same load and 1 MB, while the group's memory is passed separately and
    // needn't match the sum of its processes.
    const auto group = [](int processes, double cpuEach, double memory, const QString &id) {
        QVariantList list;
        for (int i = 0; i < processes; ++i)
            list.append(QVariantMap{{"pid", 100 + i}, {"path", "/usr/bin/tool"}, {"cpu", cpuEach}, {"memory", 1024.0 * 1024}});
        return QVariantMap{{"id", id}, {"name", "Editor"}, {"processes", list}, {"memory", memory}};
    };
    // Sits exactly on both limits, 80% and 4e9 bytes, and neither counts as high yet.
    const QVariantMap one = MonitorCards::appRow(group(1, 80, 4e9, "a"));
    EXPECT_EQ(one.value("processos").toString(), QStringLiteral("1 processo"));
    EXPECT_FALSE(one.value("cpuHigh").toBool());
    EXPECT_FALSE(one.value("memoryHigh").toBool());
    EXPECT_EQ(one.value("remainderText").toString(), QString());
    const QVariantMap child = one.value("children").toList().first().toMap();
    // The name comes from the last part of the path, since the process map carries no name of its
    // own.
    EXPECT_EQ(child.value("nome").toString(), QStringLiteral("tool"));
    EXPECT_EQ(child.value("pidText").toString(), QStringLiteral("pid 100"));
    EXPECT_EQ(child.value("cpu").toString(), QStringLiteral("80,0%"));
    EXPECT_EQ(child.value("memoria").toString(), QStringLiteral("1 MB"));

    // Fifteen children is the most a row lists, and at exactly that number no remainder text
    // appears.
    const QVariantMap fifteen = MonitorCards::appRow(group(15, 0, 0, "a"));
    EXPECT_EQ(fifteen.value("children").toList().size(), 15);
    EXPECT_EQ(fifteen.value("remainderText").toString(), QString());
    // Load is summed over every process, listed or not: 16 × 5.01 = 80.16 passes 80, whereas the
    // fifteen listed ones would reach only 75.15. One byte above 4e9 tips the memory flag.
    const QVariantMap sixteen = MonitorCards::appRow(group(16, 5.01, 4e9 + 1, "a"));
    EXPECT_EQ(sixteen.value("children").toList().size(), 15);
    EXPECT_EQ(sixteen.value("remainderText").toString(), QStringLiteral("+ 1 processos menores"));
    EXPECT_TRUE(sixteen.value("cpuHigh").toBool());
    EXPECT_TRUE(sixteen.value("memoryHigh").toBool());
    // The group with id "system" is exempt from the memory flag, even at 5e9 bytes.
    EXPECT_FALSE(MonitorCards::appRow(group(1, 0, 5e9, "system")).value("memoryHigh").toBool());

    const QVariantMap editor{{"name", "Editor"}, {"canStop", false}};
    const QVariantMap proc{{"name", "tool"}, {"canStop", true}};
    EXPECT_EQ(MonitorCards::quitTitle(editor, false), QStringLiteral("Fechar Editor?"));
    EXPECT_EQ(MonitorCards::quitTitle(editor, true), QStringLiteral("Forçar encerramento de Editor?"));
    EXPECT_EQ(MonitorCards::quitTitle(QVariant(), false), QStringLiteral("Fechar ?"));
    EXPECT_EQ(MonitorCards::quitAction(true), QStringLiteral("Forçar encerramento"));
    EXPECT_EQ(MonitorCards::quitAction(false), QStringLiteral("Fechar"));
    EXPECT_EQ(MonitorCards::quitMessage(proc, true), QStringLiteral("Fecha na hora. O que não foi salvo se perde."));
    // "canStop" picks between the two polite texts: a bare process is forced after 3 s, while an
    // app may first ask to save.
    EXPECT_EQ(MonitorCards::quitMessage(proc, false), QStringLiteral("Pede pro processo encerrar. Se em 3 s ele não sair, é forçado."));
    EXPECT_EQ(MonitorCards::quitMessage(editor, false), QStringLiteral("O app fecha normalmente e pode pedir pra salvar o que estiver aberto."));
}

TEST(MonitorPage, ServerRowsSummaryAndStopDialog)
{
    // Builds a server row whose "id" equals its pid, with the load and uptime nested under
    // "process". Entries in "extra" are inserted last and override the defaults.
    const auto server = [](int pid, double cpu, double uptime, bool idle, QVariantList ports, QVariantMap extra = {}) {
        QVariantMap s{{"id", pid},
                      {"process", QVariantMap{{"pid", pid}, {"path", "/usr/bin/node"}, {"cpu", cpu}, {"uptime", uptime}, {"memory", 120.0 * 1024 * 1024}}},
                      {"ports", ports},
                      {"project", "api"},
                      {"command", "node server.js"},
                      {"idle", idle}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            s.insert(it.key(), it.value());
        return s;
    };
    // A load of exactly 1.0 already counts as working. The uptime is in seconds, so 720 reads as
    // 12 min.
    const QVariantMap busy = MonitorCards::serverRow(server(1, 1.0, 720, false, {3000}));
    EXPECT_TRUE(busy.value("trabalhando").toBool());
    EXPECT_EQ(busy.value("detalhe").toString(), QStringLiteral("node · ligado há 12 min"));
    // At 0.99 the server is described as idle even though its "idle" flag is false; that flag
    // selects the stronger wording in the next case. Without ports the single-port field shows a
    // dash but the list is empty.
    const QVariantMap quiet = MonitorCards::serverRow(server(1, 0.99, 3600, false, {}));
    EXPECT_FALSE(quiet.value("trabalhando").toBool());
    EXPECT_EQ(quiet.value("detalhe").toString(), QStringLiteral("node · ocioso, ligado há 1h 0min"));
    EXPECT_EQ(quiet.value("port").toString(), QStringLiteral("—"));
    EXPECT_EQ(quiet.value("ports").toString(), QString());
    // 183600 s is 2 × 86400 plus 10800, hence 2d 3h. A formula replaces the program name with
    // Homebrew. Ports keep the order given, so the main one is 5432, not the lowest.
    const QVariantMap brew = MonitorCards::serverRow(server(2, 0, 183600, true, {5432, 3000}, {{"brewFormula", "postgresql"}}));
    EXPECT_EQ(brew.value("detalhe").toString(), QStringLiteral("Homebrew · ligado há 2d 3h, quase sem uso"));
    EXPECT_EQ(brew.value("port").toString(), QStringLiteral("5432"));
    EXPECT_EQ(brew.value("ports").toString(), QStringLiteral("5432, 3000"));

    // Hands ownership to the caller. The temporary pointer lives until the end of the full
    // expression, long enough for the call that takes get().
    const auto listed = [](const QList<QVariantMap> &rows) {
        auto list = std::make_unique<KeyedList>(QStringLiteral("id"));
        list->setRows(rows);
        return list;
    };
    // The number of servers and the number of stopped ones are pluralised separately, and zero
    // takes the plural.
    EXPECT_EQ(MonitorCards::serversSummary(listed({server(1, 2, 10, false, {})}).get()), QStringLiteral("1 servidor · 0 parados"));
    const QList<QVariantMap> three{server(5, 0, 9000, true, {}), server(6, 0, 9000, true, {}), server(7, 2, 10, false, {})};
    EXPECT_EQ(MonitorCards::serversSummary(listed(three).get()), QStringLiteral("3 servidores · 2 parados"));
    EXPECT_EQ(MonitorCards::serversSummary(listed({three[0]}).get()), QStringLiteral("1 servidor · 1 parado"));
    // Servers 5 and 6 are both idle with equal uptime, and the first in the list is picked. A list
    // with no idle server gives 0, which stands for none.
    EXPECT_EQ(MonitorCards::highlightedPid(listed(three).get()), 5);
    EXPECT_EQ(MonitorCards::highlightedPid(listed({three[2]}).get()), 0);

    EXPECT_EQ(MonitorCards::stopTitle(server(1, 0, 0, false, {})), QStringLiteral("Parar api?"));
    EXPECT_EQ(MonitorCards::stopMessage(QVariant()), QString());
    EXPECT_EQ(MonitorCards::stopMessage(server(1, 0, 0, false, {3000, 3001})),
              QStringLiteral("Libera 120 MB e a porta 3000, 3001. Dá pra ligar de novo no terminal."));
    EXPECT_EQ(MonitorCards::stopMessage(server(1, 0, 0, false, {})), QStringLiteral("Libera 120 MB e a porta . Dá pra ligar de novo no terminal."));
    // The expected text passes through Words::local, so the message must equal what that function
    // makes of the sentence, not the raw literal.
    EXPECT_EQ(MonitorCards::stopMessage(server(1, 0, 0, true, {5432}, {{"brewFormula", "postgresql"}})),
              Words::local(QStringLiteral("Libera 120 MB e a porta 5432. Ele para de ligar sozinho com o Mac. Pra voltar: brew services start postgresql")));
}

// Titles fall into three groups: a process that couldn't be ended, a service Homebrew couldn't
// stop, and "gone", which is worded as already finished rather than as a failure.
TEST(MonitorPage, WhyAProcessWasLeftRunning)
{
    struct Case { const char *reason; const char *title; const char *starts; } cases[] = {
        {"changed", "Não deu pra encerrar redis", "O processo passou a rodar outro programa"},
        {"hidden", "Não deu pra encerrar redis", "Desde a última leitura o processo passou a esconder que programa roda"},
        {"refused", "Não deu pra encerrar redis", "O processo é de outro usuário"},
        {"failed", "Não deu pra encerrar redis", "O sistema não deixou"},
        {"gone", "redis já tinha terminado", "O processo da lista saiu antes do pedido"},
        {"brewMissing", "Não deu pra parar redis", "O Homebrew não foi encontrado"},
        {"brewTimedOut", "Não deu pra parar redis", "O Homebrew não respondeu a tempo"},
        {"brewFailed", "Não deu pra parar redis",
         "O Homebrew não conseguiu parar o serviço. Pra tentar no terminal: brew services stop redis"},
    };
    // Only the start of each message is compared, so the advice after it can be reworded freely.
    // The reason is printed on failure because all rows share one name.
    for (const Case &c : cases) {
        const QVariantMap refusal{{"name", "redis"}, {"reason", c.reason}};
        EXPECT_EQ(MonitorCards::refusalTitle(refusal), QString::fromUtf8(c.title)) << c.reason;
        EXPECT_TRUE(MonitorCards::refusalMessage(refusal).startsWith(QString::fromUtf8(c.starts))) << c.reason;
    }
}
