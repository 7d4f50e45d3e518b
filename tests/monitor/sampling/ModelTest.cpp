/*
 * Checks when the model reads the machine and what it makes of each reading: the cards, the
 * per-application list, the live series, the remainder texts and the recorded minutes. Where
 * timing matters, a test starts the loop or asks for a pass, moves the fake clock by hand and
 * waits on the applied count, since a pass lands from background work. Where only the arithmetic
 * matters, a hand-built pass goes straight to aplicar and the result is read at once. The last two
 * tests use a plain model on the real machine, so they assert relations between figures and not
 * exact values.
 */
#include "FakeMonitor.h"

#include <QScopeGuard>

#include <csignal>
#include <functional>

TEST(MonitorModel, Cadence)
{
    using P = MonitorModel::Plan;
    // The first two flags of a plan are the GPU and network readings, each wanted only while its
    // card is open. The third is due on ticks 1, 16 and 31, or at once when servers are asked for.
    // The fourth is due on ticks 1, 6, 16 and 31, but the temperature card puts it on another
    // rhythm: tick 3 reads and tick 6 does not.
    struct Case { qint64 t; std::optional<Recurso> card; bool servers; P plan; } cases[] = {
        {1, std::nullopt, false, {false, false, true, true}},
        {2, std::nullopt, false, {false, false, false, false}},
        {6, std::nullopt, false, {false, false, false, true}},
        {16, std::nullopt, false, {false, false, true, true}},
        {17, std::nullopt, false, {false, false, false, false}},
        {31, std::nullopt, false, {false, false, true, true}},
        {2, std::nullopt, true, {false, false, true, false}},
        {3, Recurso::temperatura, false, {false, false, false, true}},
        {6, Recurso::temperatura, false, {false, false, false, false}},
        {2, Recurso::gpu, false, {true, false, false, false}},
        {2, Recurso::rede, false, {false, true, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MonitorModel::plan(c.t, c.card, c.servers), c.plan) << c.t;
}

// The second start must not add a loop beside the first: one pass has run up to 1999 ms, and the
// next comes at 2000 ms.
TEST(MonitorModel, OneLoopAtATimeAndAPassInFlightStillLands)
{
    FakeMonitor f;
    f.count();
    f.model->start();
    f.model->start();
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; }));
    EXPECT_TRUE(f.model->loaded());
    EXPECT_TRUE(f.model->leituraGeral());
    f.clock.advance(1999);
    EXPECT_EQ(f.passes, 1);
    f.clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 2; }));

    // Cancelled while a pass runs: the pass is applied, no other follows.
    QSemaphore gate;
    // The gate has to be in place before the clock moves, so that the third pass is still held
    // when the loop is cancelled. Releasing it afterwards lets that pass finish and be applied.
    f.gate = &gate;
    f.clock.advance(2000);
    f.model->cancelLoop();
    EXPECT_FALSE(f.model->timer());
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 3; }));
    // The gate was released once, for one pass. It is taken away here so that the pass started
    // below does not wait on it.
    f.gate = nullptr;
    // Ten seconds is five intervals of the loop, so a timer that survived the cancel would show as
    // a fourth pass.
    f.clock.advance(10000);
    EXPECT_EQ(f.passes, 3);

    f.model->start();
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 4; }));
}

// Rates need two readings: the readers' first one shows nothing, and the
// first pass, a second later, is the first thing the page shows.
TEST(MonitorModel, TheFirstPassWaitsForASecondReading)
{
    FakeMonitor f(true);
    f.count();
    f.model->start();
    // Waiting for the baseline alone is not enough: the one-second timer must also be set, or the
    // clock could be advanced before there is anything to fire.
    ASSERT_TRUE(waitUntil([&] { return f.baselines == 1 && f.clock.pendingCount() == 1; }));
    EXPECT_EQ(f.passes, 0);
    EXPECT_FALSE(f.model->loaded());
    EXPECT_FALSE(f.model->snapshot());
    EXPECT_FALSE(f.model->leituraGeral());
    EXPECT_TRUE(f.model->vivo().isEmpty());
    EXPECT_EQ(f.model->tick(), 0);
    // Asked meanwhile, no pass starts before the second reading.
    f.model->refresh();
    f.clock.advance(999);
    EXPECT_EQ(f.passes, 0);
    f.clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; }));
    EXPECT_TRUE(f.model->loaded());
    EXPECT_EQ(f.model->tick(), 1);
    // The first pass reads what every first pass reads.
    EXPECT_EQ(f.plans, QList<MonitorModel::Plan>{MonitorModel::plan(1, std::nullopt, false)});
    EXPECT_EQ(f.model->vivo().value(Recurso::cpu).size(), 1);

    // Then the loop goes on as ever, with no other first reading, also
    // after the page comes back.
    f.clock.advance(2000);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 2; }));
    f.model->cancelLoop();
    f.model->start();
    // No clock advance is needed here: starting again runs a pass at once, because the earlier
    // readings already serve as the first of the two.
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 3; }));
    EXPECT_EQ(f.baselines, 1);
}

TEST(MonitorModel, RefreshDuringAPassDoesNothing)
{
    FakeMonitor f;
    f.count();
    QSemaphore gate;
    f.gate = &gate;
    f.model->refresh();
    f.model->refresh();
    // Two permits for one expected pass: if the second refresh did start a pass, it would run to
    // its end and be counted instead of hanging on the gate.
    gate.release(2);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; }));
    // The counts are compared only after the background work has drained, so a late second pass
    // could not slip by.
    EXPECT_TRUE(waitForBackgroundWork());
    EXPECT_EQ(f.passes, 1);
    EXPECT_EQ(f.model->tick(), 1);
}

// The first --card on the command line wins over later ones. Choosing the card that is already
// open closes it, while choosing another one switches to it.
TEST(MonitorModel, CardArgumentAndSelection)
{
    FakeMonitor f;
    f.count();
    f.arguments = {"varrelo", "--card", "rede", "--card", "cpu"};
    f.model->start();
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; }));
    EXPECT_EQ(f.model->selecionado(), Recurso::rede);
    EXPECT_TRUE(f.model->medindo());
    f.model->cancelLoop();
    f.model->selecionar(Recurso::rede); // the open card closes
    EXPECT_FALSE(f.model->selecionado());
    EXPECT_FALSE(f.model->medindo());
    f.model->start(); // read again with no card open
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 2; }));
    EXPECT_EQ(f.model->selecionado(), Recurso::rede);
    f.model->cancelLoop();
    f.model->selecionar(Recurso::cpu);
    EXPECT_EQ(f.model->selecionado(), Recurso::cpu);
    f.model->selecionar(QString());
    EXPECT_FALSE(f.model->selecionado());

    // An option with no value after it and a name in the wrong case both open no card: names are
    // matched exactly.
    for (const QStringList &args : {QStringList{"varrelo", "--card"}, QStringList{"varrelo", "--card", "Rede"}}) {
        FakeMonitor g;
        g.count();
        g.arguments = args;
        g.model->start();
        ASSERT_TRUE(waitUntil([&] { return g.appliedCount == 1; }));
        EXPECT_FALSE(g.model->selecionado()) << args.join(' ').toStdString();
        g.model->cancelLoop();
    }
    waitForBackgroundWork();
}

// A card this machine lacks is never selected, from the command line or
// left over from a pass that still had it, and nothing reads for it.
TEST(MonitorModel, OnlyACardTheMachineShowsIsSelected)
{
    struct Case {
        const char *card;
        std::function<void(MonitorModel::Pass &)> give;
    };
    const Case cases[] = {
        {"gpu", [](MonitorModel::Pass &p) { p.snapshot.gpu = 12; }},
        {"bateria", [](MonitorModel::Pass &p) { p.snapshot.battery = BatteryInfo{}; }},
        {"temperatura", [](MonitorModel::Pass &p) {
             Temperaturas t;
             t.chipMaximo = 50;
             p.temperaturas = t;
         }},
    };
    for (const Case &c : cases) {
        FakeMonitor f;
        f.count();
        f.arguments = {"varrelo", "--card", c.card};
        f.model->start();
        ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; })) << c.card;
        // The loop is stopped so that the next pass is the one asked for by hand, whose plan shows
        // that the dropped card is no longer read for.
        f.model->cancelLoop();
        EXPECT_FALSE(f.model->selecionado()) << c.card;
        EXPECT_FALSE(f.model->medindo()) << c.card;
        f.pass();
        EXPECT_FALSE(f.plans.last().gpu) << c.card;

        // The machine has it: the card opens as asked.
        c.give(f.next);
        // A fresh model gets the same arguments, and this time its very first pass carries the
        // hardware.
        FakeMonitor g;
        g.count();
        g.next = f.next;
        g.arguments = f.arguments;
        g.model->start();
        ASSERT_TRUE(waitUntil([&] { return g.appliedCount == 1; })) << c.card;
        g.model->cancelLoop();
        EXPECT_EQ(g.model->selecionadoRaw(), QLatin1String(c.card));

        // It goes away: the selection goes with it.
        g.next = MonitorModel::Pass{};
        g.next.snapshot.memTotal = 1000;
        // A temperature reading that is present but holds no figure counts as no card, just as a
        // missing GPU or battery does.
        if (QLatin1String(c.card) == QLatin1String("temperatura"))
            g.next.temperaturas = Temperaturas{};
        g.pass();
        EXPECT_FALSE(g.model->selecionado()) << c.card;
    }
    waitForBackgroundWork();
}

TEST(MonitorModel, MeasuringNeedsTwoPassesWithTheCardOpen)
{
    FakeMonitor f;
    f.count();
    f.next.groups = {group("proc:a", {proc(1, 5)})};
    // Zero is a reading: the card exists because the value is set, whatever its size.
    f.next.snapshot.gpu = 0; // the machine has a GPU card
    f.model->selecionar(Recurso::rede);
    EXPECT_TRUE(f.model->medindo());
    f.pass();
    EXPECT_TRUE(f.plans.last().rede);
    EXPECT_TRUE(f.model->medindo());
    EXPECT_TRUE(f.model->itens().isEmpty());
    EXPECT_TRUE(f.model->leitura()); // the verdict shows meanwhile

    // A pass during which the card changed does not count for the new card.
    QSemaphore gate;
    f.gate = &gate;
    // This pass is planned while the network card is open and lands after the switch to the GPU.
    // It is therefore not counted, and the GPU card still needs two passes of its own.
    f.model->refresh();
    f.model->selecionar(Recurso::gpu);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 2; }));
    f.gate = nullptr;
    EXPECT_TRUE(f.model->medindo());
    f.pass();
    EXPECT_TRUE(f.plans.last().gpu);
    EXPECT_TRUE(f.model->medindo());
    f.pass();
    EXPECT_FALSE(f.model->medindo());
    EXPECT_FALSE(f.model->temRede()); // only the network card measures the network
    EXPECT_EQ(f.model->itens().size(), 0); // nobody reached the GPU minimum

    f.model->selecionar(Recurso::rede);
    f.pass();
    f.pass();
    EXPECT_FALSE(f.model->medindo());
    EXPECT_TRUE(f.model->temRede());
}

// The values run from 0 to 150, one more than the series holds, so the oldest, 0, drops off and 1
// becomes the first.
TEST(MonitorModel, LiveSeriesKeepTheNewest150)
{
    FakeMonitor f;
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 100;
    for (int i = 0; i < 151; ++i) {
        pass.snapshot.cpuUser = i;
        f.model->aplicar(pass, true);
    }
    const QList<double> cpu = f.model->vivo().value(Recurso::cpu);
    ASSERT_EQ(cpu.size(), 150);
    EXPECT_EQ(cpu.first(), 1);
    EXPECT_EQ(cpu.last(), 150);
    EXPECT_FALSE(f.model->vivo().contains(Recurso::gpu));
}

TEST(MonitorModel, OrderWithoutJumps)
{
    // B at 110 is only 10 % above A at 100, so the order shown before is kept. At 116 it passes
    // the 115 that 15 % asks for and moves up.
    QHash<QString, double> v{{"A", 100}, {"B", 110}};
    EXPECT_EQ(MonitorModel::ordenarSemPular({"A", "B"}, {"B", "A"}, v), (QStringList{"A", "B"}));
    v["B"] = 116;
    EXPECT_EQ(MonitorModel::ordenarSemPular({"A", "B"}, {"B", "A"}, v), (QStringList{"B", "A"}));
    // A newcomer starts below and climbs only past rows it beats by > 15 %.
    QHash<QString, double> w{{"A", 300}, {"B", 200}, {"C", 100}, {"N", 250}};
    EXPECT_EQ(MonitorModel::ordenarSemPular({"A", "B", "C"}, {"A", "N", "B", "C"}, w), (QStringList{"A", "N", "B", "C"}));
    w["N"] = 225;
    EXPECT_EQ(MonitorModel::ordenarSemPular({"A", "B", "C"}, {"A", "N", "B", "C"}, w), (QStringList{"A", "B", "N", "C"}));
    EXPECT_EQ(MonitorModel::ordenarSemPular({}, {"X"}, {}), (QStringList{"X"}));
}

TEST(MonitorModel, PerAppList)
{
    FakeMonitor f;
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    QList<AppGroup> groups;
    for (int i = 0; i < 8; ++i)
        groups.append(group(QStringLiteral("proc:g%1").arg(i), {proc(10 + i, 10.0 + i)}));
    groups.append(group("proc:low", {proc(30, 0.4)}));
    groups.append(group("proc:many", {proc(40, 100), proc(41, 50), proc(42, 0.2), proc(43, 0), proc(44, 0)}));
    pass.groups = groups;
    f.model->aplicar(pass, true);
    // The processor card lists its rows from the pass already applied, without the two-pass wait
    // of the network and GPU cards.
    f.model->selecionar(Recurso::cpu);

    const QList<ItemUso> rows = f.model->itens();
    // Nine groups are above the minimum, and the list stops at seven.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].id, QStringLiteral("proc:many"));
    EXPECT_EQ(rows[0].texto, QStringLiteral("37,5%")); // 150 % of one core on 4 cores
    // The process count covers all five members of the group, though only two are heavy enough to
    // be listed below it.
    EXPECT_EQ(rows[0].detalhe, QStringLiteral("1,5 núcleos · 5 processos"));
    EXPECT_EQ(rows[0].processos.size(), 2); // 0.2 is below a process's minimum
    EXPECT_EQ(rows[0].processos[0].nome, QStringLiteral("p40"));
    EXPECT_EQ(rows[0].fracao, 1);
    EXPECT_EQ(rows[1].detalhe, QStringLiteral("0,2 núcleo"));
    for (const ItemUso &r : rows)
        EXPECT_NE(r.id, QStringLiteral("proc:low"));

    // Smoothing: 10 then 20 gives 15.5; a fading group keeps its history.
    pass.groups = {group("proc:s", {proc(1, 10)}), group("proc:low", {proc(30, 0.4)})};
    f.model->aplicar(pass, true);
    // Closing and reopening the card leaves a history with the single value 10 before the next
    // pass arrives.
    f.model->selecionar(Recurso::cpu);
    f.model->selecionar(Recurso::cpu);
    pass.groups = {group("proc:s", {proc(1, 20)}), group("proc:low", {proc(30, 0.4)})};
    f.model->aplicar(pass, true);
    ASSERT_EQ(f.model->itens().size(), 1);
    // The new reading weighs 55 % and the old figure 45 %: 20 × 0.55 + 10 × 0.45 = 15.5.
    EXPECT_DOUBLE_EQ(f.model->itens()[0].valor, 15.5);
    EXPECT_EQ(f.model->itens()[0].historia, (QList<double>{10, 15.5}));
    pass.groups = {group("proc:s", {proc(1, 0)})};
    // Each zero pass leaves 45 % of the figure: 15.5 falls to about 6.98, 3.14, 1.41, 0.64 and
    // 0.29, so the group fades out of the list instead of vanishing at once.
    for (int i = 0; i < 5; ++i)
        f.model->aplicar(pass, true);
    EXPECT_TRUE(f.model->itens().isEmpty()); // below the minimum
    pass.groups = {group("proc:s", {proc(1, 40)})};
    f.model->aplicar(pass, true);
    ASSERT_EQ(f.model->itens().size(), 1);
    // Two values from before, five from the passes spent fading and one from the return: the
    // history went on while the row was hidden.
    EXPECT_EQ(f.model->itens()[0].historia.size(), 8);
}

TEST(MonitorModel, Remainders)
{
    FakeMonitor f;
    Snapshot s;
    s.diskRead = 2000000;
    s.diskWrite = 1000000;
    ProcInfo p = proc(1, 0);
    p.uso.lendo = 1500000;
    MonitorModel::Pass pass;
    pass.snapshot = s;
    pass.groups = {group("proc:a", {p})};
    f.model->aplicar(pass, true);
    // The disk moves 3 MB/s in all and the applied groups account for 1.5, which leaves 1.5. With
    // 0.4 MB/s written the rest is 0.9, too little to mention.
    EXPECT_EQ(f.model->calcularResto(Recurso::disco, s), QStringLiteral("+ 1,5 MB/s do sistema, que não dá pra separar por app."));
    s.diskWrite = 400000;
    EXPECT_FALSE(f.model->calcularResto(Recurso::disco, s));
    EXPECT_TRUE(f.model->calcularResto(Recurso::gpu, s));
    EXPECT_FALSE(f.model->calcularResto(Recurso::cpu, s));
    s.battery = BatteryInfo{50, false, true, {}, {}, {}, -9.0};
    EXPECT_FALSE(f.model->calcularResto(Recurso::bateria, s));
    // The same draw of 9 W gives a text only off mains power, and is shown without its minus sign.
    s.battery->onAC = false;
    EXPECT_EQ(f.model->calcularResto(Recurso::bateria, s), QStringLiteral("+ 9,0 W da tela, do chip em repouso e do sistema."));
    s.netDown = 50000;
    EXPECT_FALSE(f.model->calcularResto(Recurso::rede, s));
}

TEST(MonitorModel, HighCpuKeepsItsFirstDateUntilADip)
{
    FakeMonitor f;
    f.clock.advance(1000);
    f.model->anotarCPUAlta({group("proc:hot", {proc(1, 75)})});
    f.clock.advance(4000);
    // The group's total is what counts: 40 and 35 make 75, though neither process is that busy
    // alone. Noted again at 5000, the group keeps its date of 1000, and a total of 60 removes it.
    f.model->anotarCPUAlta({group("proc:hot", {proc(1, 40), proc(2, 35)})});
    EXPECT_EQ(f.model->cpuAltaDesde().value("proc:hot"), 1000);
    f.model->anotarCPUAlta({group("proc:hot", {proc(1, 60)})});
    EXPECT_FALSE(f.model->cpuAltaDesde().contains("proc:hot"));
}

TEST(MonitorModel, RecorderAppendsPrunesAndSavesEveryFifthPoint)
{
    FakeMonitor f;
    const double t0 = 800000000;
    // The recorder's first read yields no point, so the list of minutes is still empty once its
    // timer is set.
    f.points.append(std::nullopt); // the priming read
    for (int i = 1; i <= 10; ++i)
        f.points.append(PontoMinuto{t0 + i * 60, {{"cpu", double(i)}}});
    f.model->iniciarHistorico();
    f.model->iniciarHistorico();
    EXPECT_TRUE(f.model->gravador());
    ASSERT_TRUE(waitUntil([&] { return f.clock.pendingCount() == 1; }));
    EXPECT_TRUE(f.model->minutos().isEmpty());
    for (int i = 1; i <= 9; ++i) {
        f.clock.advance(60000);
        // Both the new point and the next timer are awaited: advancing the clock before the timer
        // is set again would lose a minute.
        ASSERT_TRUE(waitUntil([&] { return f.model->minutos().size() == i && f.clock.pendingCount() == 1; })) << i;
        if (i == 8) {
            // Each entry is the number of points written by one save, so after eight points there
            // has been one save, of five.
            EXPECT_EQ(f.saves, (QList<qsizetype>{5}));
        }
    }
    f.clock.advance(60000);
    ASSERT_TRUE(waitUntil([&] { return f.saves.size() == 2; }));
    EXPECT_EQ(f.saves.last(), 10);
}


// On this machine, beside a process that keeps a core busy: the first
// figures shown are of two readings, so the machine's share is not 0 and
// holds the process's.
TEST(MonitorModel, TheFirstFiguresAgreeOnThisMachine)
{
    const pid_t busy = Children::spawn("while :; do :; done");
    ASSERT_GT(busy, 0);
    // A failed ASSERT returns from the test early, so the endless loop is killed and reaped by a
    // guard and not by the last lines.
    const auto reap = qScopeGuard([busy] {
        kill(busy, SIGKILL);
        waitpid(busy, nullptr, 0);
    });
    MonitorModel model;
    model.refresh();
    ASSERT_TRUE(waitUntil([&] { return model.loaded(); }));
    ASSERT_TRUE(model.snapshot());
    const double machine = model.snapshot()->cpuUser + model.snapshot()->cpuSystem;
    // Stays at -1 if the busy process is not in any group, which the check below tells apart from
    // a real figure of 0.
    double process = -1;
    for (const AppGroup &g : model.groupList())
        for (const ProcInfo &p : g.processes)
            if (p.pid == busy)
                process = MonitorModel::processValue(Recurso::cpu, p) / std::max(1, onlineCores());
    // Processes are measured against one core and the machine against all of them, hence the
    // division: 100 % of a core on four cores is 25 %. Half of that is enough for the machine's
    // share, which leaves room for figures that do not match exactly.
    ASSERT_GE(process, 0);
    EXPECT_GT(machine, 0);
    EXPECT_GE(machine, process / 2) << "process " << process;
    // The model is a local object, so the background work is drained while it still exists.
    ASSERT_TRUE(waitForBackgroundWork());
}

TEST(MonitorModel, APassOnThisMachine)
{
    MonitorModel model;
    model.selecionar(Recurso::memoria);
    model.refresh();
    ASSERT_TRUE(waitUntil([&] { return model.loaded(); }));
    ASSERT_TRUE(model.snapshot());
    EXPECT_GT(model.snapshot()->memTotal, 0);
    ASSERT_TRUE(model.memoryValue());
    EXPECT_GT(model.memoryValue()->used, 0);
    EXPECT_FALSE(model.groupList().isEmpty());
    // One pass gives one live point, even though its rates rest on two readings.
    EXPECT_EQ(model.vivo().value(Recurso::cpu).size(), 1);
    EXPECT_FALSE(model.itens().isEmpty()); // every process counts for memory
    EXPECT_EQ(model.groupRows()->count(), std::min<qsizetype>(model.groupList().size(), 80));
    ASSERT_TRUE(waitForBackgroundWork());
}
