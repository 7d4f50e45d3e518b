#include "ActivityFeed.h"
#include "Clock.h"
#include "IlhaController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Tipo = Atividade::Tipo;

// What the island was asked, in order.
struct FakeIsland : ActivityDisplay
{
    struct Call
    {
        bool concluir;
        QString titulo;
        std::optional<qint64> valor;
    };
    void trabalhando(const Atividade &a) override { calls.append({false, a.titulo, a.valor}); }
    void concluir(const QString &titulo, std::optional<qint64> valor) override
    {
        calls.append({true, titulo, valor});
    }
    int completions() const
    {
        return int(std::count_if(calls.begin(), calls.end(), [](const Call &c) { return c.concluir; }));
    }
    QList<Call> calls;
};

// The reports of the models, as each reads in a given state.
ActivityReport searching(const char *title, std::optional<qint64> bytes = std::nullopt)
{
    return ActivityReport::searching(QString::fromUtf8(title), bytes);
}
ActivityReport removing()
{
    return ActivityReport::removing();
}
ActivityReport finished(qint64 freed)
{
    ActivityReport r;
    r.freed = freed;
    return r;
}
ActivityReport junkScanning(qint64 selected = 0, std::optional<double> progress = std::nullopt)
{
    ActivityReport r = ActivityReport::searching(QStringLiteral("Procurando lixo"), selected, progress);
    r.selected = selected;
    return r;
}
ActivityReport junkReady(qint64 selected)
{
    ActivityReport r;
    r.selected = selected;
    r.analysisReady = true;
    return r;
}
ActivityReport findingLeftovers(qint64 selected)
{
    ActivityReport r = ActivityReport::searching(QStringLiteral("Procurando restos de apps"), selected);
    r.selected = selected;
    return r;
}
ActivityReport leftoversTicked(qint64 selected)
{
    ActivityReport r;
    r.selected = selected;
    return r;
}

// One report per model, and its source, in the order the application ranks
// their searches.
struct Models
{
    ActivityReport traces, junk, leftovers, duplicates, largeFiles, launchItems, disk, trash;

    QList<ActivityReport> reports() const
    {
        return {traces, junk, leftovers, duplicates, largeFiles, launchItems, disk, trash};
    }
};

class Feed : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    void criar()
    {
        feed.reset();
        sources.clear();
        QList<ActivitySource *> list;
        for (ActivityReport *r : {&o.traces, &o.junk, &o.leftovers, &o.duplicates, &o.largeFiles, &o.launchItems,
                                  &o.disk, &o.trash}) {
            sources.push_back(std::make_unique<ActivitySource>([r] { return *r; }));
            list.append(sources.back().get());
        }
        feed = std::make_unique<ActivityFeed>(list, island);
    }
    ActivitySource *source(const ActivityReport &r) const
    {
        const ActivityReport *all[] = {&o.traces, &o.junk, &o.leftovers, &o.duplicates,
                                       &o.largeFiles, &o.launchItems, &o.disk, &o.trash};
        return sources[std::find(std::begin(all), std::end(all), &r) - std::begin(all)].get();
    }
    // A model changed; the island hears of it when the turn ends.
    void changed(const ActivityReport &r) { emit source(r)->changed(); }
    void changeAndSettle(const ActivityReport &r)
    {
        changed(r);
        clock.advance(0);
    }
    const FakeIsland::Call &lastCall() const { return island.calls.constLast(); }

    ManualClock clock;
    Models o;
    FakeIsland island;
    std::vector<std::unique_ptr<ActivitySource>> sources;
    std::unique_ptr<ActivityFeed> feed;
};

} // namespace

TEST(ActivityFeedDerive, FirstRowThatHoldsWins)
{
    Models tudo;
    tudo.trash = ActivityReport::emptying(5000);
    tudo.junk = removing();
    tudo.traces = searching("Seguindo os rastros");
    tudo.leftovers = findingLeftovers(77);
    tudo.duplicates = searching("Procurando duplicados");
    tudo.largeFiles = searching("Procurando arquivos grandes");
    tudo.launchItems = searching("Lendo os itens de início");
    tudo.disk = searching("Medindo o disco", 123);

    // Each step turns off the row that won the step before.
    struct Step {
        std::function<void(Models &)> desligar;
        Tipo tipo;
        const char *titulo;
        std::optional<qint64> valor;
    };
    const Step passos[] = {
        {[](Models &) {}, Tipo::lixeira, "Esvaziando a Lixeira", 5000},
        {[](Models &x) { x.trash = {}; }, Tipo::limpeza, "Movendo pra Lixeira", std::nullopt},
        {[](Models &x) { x.junk = junkReady(0); }, Tipo::procura, "Seguindo os rastros", std::nullopt},
        {[](Models &x) { x.traces = {}; }, Tipo::procura, "Procurando restos de apps", 77},
        {[](Models &x) { x.leftovers = leftoversTicked(77); }, Tipo::procura, "Procurando duplicados", std::nullopt},
        {[](Models &x) { x.duplicates = {}; }, Tipo::procura, "Procurando arquivos grandes", std::nullopt},
        {[](Models &x) { x.largeFiles = {}; }, Tipo::procura, "Lendo os itens de início", std::nullopt},
        {[](Models &x) { x.launchItems = {}; }, Tipo::procura, "Medindo o disco", 123},
    };
    Models o = tudo;
    for (const Step &p : passos) {
        p.desligar(o);
        const auto a = ActivityFeed::derive(o.reports());
        ASSERT_TRUE(a) << p.titulo;
        EXPECT_EQ(a->tipo, p.tipo) << p.titulo;
        EXPECT_EQ(a->titulo, QString::fromUtf8(p.titulo));
        EXPECT_EQ(a->valor, p.valor) << p.titulo;
        EXPECT_FALSE(a->progresso) << p.titulo;
    }
    o.disk = {};
    EXPECT_FALSE(ActivityFeed::derive(o.reports()));

    // Trash unmeasured, disk map without a root yet: no bytes.
    Models withoutBytes;
    withoutBytes.trash = ActivityReport::emptying(std::nullopt);
    EXPECT_EQ(ActivityFeed::derive(withoutBytes.reports())->valor, std::nullopt);
    withoutBytes = {};
    withoutBytes.disk = searching("Medindo o disco");
    EXPECT_EQ(ActivityFeed::derive(withoutBytes.reports())->valor, std::nullopt);

    // Removals by the uninstaller and the trace cleaner count as moving too,
    // whatever bytes or title a removing model reports.
    for (auto ligar : {+[](Models &x) { x.leftovers = removing(); },
                       +[](Models &x) {
                           x.traces = removing();
                           x.traces.title = "x";
                           x.traces.bytes = 9;
                       }}) {
        Models x;
        x.junk = junkScanning();
        ligar(x);
        const auto a = ActivityFeed::derive(x.reports());
        EXPECT_EQ(a->tipo, Tipo::limpeza);
        EXPECT_EQ(a->titulo, "Movendo pra Lixeira");
        EXPECT_EQ(a->valor, std::nullopt);
    }
}

TEST(ActivityFeedDerive, JunkScanProgressIsTheShareOfCategoriesDone)
{
    struct Case {
        int feitas;
        int categorias;
        double progresso;
    };
    const Case cases[] = {{0, 12, 0.0}, {3, 12, 0.25}, {12, 12, 1.0}, {0, 0, 0.0}, {2, 0, 2.0}};
    for (const Case &c : cases) {
        Models o;
        o.junk = junkScanning(4096, ActivityReport::share(c.feitas, c.categorias));
        const auto a = ActivityFeed::derive(o.reports());
        ASSERT_TRUE(a);
        EXPECT_EQ(a->titulo, "Procurando lixo");
        EXPECT_EQ(a->valor, 4096);
        EXPECT_DOUBLE_EQ(a->progresso.value_or(-1), c.progresso) << c.feitas << "/" << c.categorias;
    }
}

TEST_F(Feed, TheFirstLookTellsTheIslandNothing)
{
    o.duplicates = searching("Procurando duplicados");
    criar();
    clock.advance(0);
    EXPECT_TRUE(island.calls.isEmpty());
    ASSERT_TRUE(feed->atividade());
    EXPECT_EQ(feed->atividade()->titulo, "Procurando duplicados");

    o.duplicates = {};
    changeAndSettle(o.duplicates);
    ASSERT_EQ(island.calls.size(), 1);
    EXPECT_TRUE(lastCall().concluir);
    EXPECT_EQ(lastCall().titulo, "Análise pronta");
    EXPECT_EQ(lastCall().valor, std::nullopt);
}

TEST_F(Feed, EveryStepOfAScanReachesTheIslandAndOneCompletionEndsIt)
{
    criar();
    o.junk = junkScanning(0, 0.0);
    changeAndSettle(o.junk);
    for (int i = 1; i <= 4; ++i) {
        o.junk = junkScanning(i * 1000, ActivityReport::share(i, 4));
        changeAndSettle(o.junk);
    }
    EXPECT_EQ(island.calls.size(), 5);
    EXPECT_EQ(island.completions(), 0);
    EXPECT_EQ(lastCall().valor, 4000);

    // A signal that changes nothing the island shows calls nothing.
    changeAndSettle(o.junk);
    EXPECT_EQ(island.calls.size(), 5);

    o.junk = junkReady(4000);
    o.leftovers = leftoversTicked(500);
    changeAndSettle(o.junk);
    EXPECT_EQ(island.completions(), 1);
    EXPECT_EQ(lastCall().titulo, "Análise pronta");
    EXPECT_EQ(lastCall().valor, 4500) << "junk ready: selected junk plus selected leftovers";
}

// A scan over an almost empty home starts and ends before the turn does:
// the island still shows the work and then its result, and a removal as
// quick still counts what it moved.
TEST_F(Feed, WorkThatEndsWithinOneTurnStillShowsItsResult)
{
    criar();
    o.junk = junkScanning(0, 0.0);
    changed(o.junk);
    o.junk = junkReady(3000);
    changed(o.junk);
    clock.advance(0);
    ASSERT_EQ(island.calls.size(), 2);
    EXPECT_EQ(island.calls[0].titulo, "Procurando lixo");
    EXPECT_EQ(lastCall().titulo, "Análise pronta");
    EXPECT_EQ(lastCall().valor, 3000);

    o.duplicates = removing();
    changed(o.duplicates);
    o.duplicates = finished(700);
    changed(o.duplicates);
    clock.advance(0);
    EXPECT_EQ(lastCall().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().valor, 700);

    // Nothing happened since: nothing more is told.
    const qsizetype calls = island.calls.size();
    changeAndSettle(o.duplicates);
    EXPECT_EQ(island.calls.size(), calls);
}

TEST_F(Feed, ScansHandedOverInOneTurnShowNoCompletionBetween)
{
    criar();
    o.junk = junkScanning();
    changeAndSettle(o.junk);
    // The junk scan ends and the leftover search is already running: the
    // models change one after the other within the same turn.
    o.junk = junkReady(2000);
    changed(o.junk);
    o.leftovers = findingLeftovers(0);
    changed(o.leftovers);
    clock.advance(0);
    EXPECT_EQ(island.completions(), 0);
    EXPECT_EQ(lastCall().titulo, "Procurando restos de apps");

    o.leftovers = findingLeftovers(300);
    changeAndSettle(o.leftovers);
    o.leftovers = leftoversTicked(300);
    changeAndSettle(o.leftovers);
    EXPECT_EQ(island.completions(), 1);
    EXPECT_EQ(lastCall().valor, 2300);
}

TEST_F(Feed, SearchCompletionBytes)
{
    struct Case {
        const char *nome;
        std::function<void(Models &)> trabalho;
        std::function<void(Models &)> fim;
        std::optional<qint64> valor;
    };
    const Case cases[] = {
        {"duplicates alone", [](Models &x) { x.duplicates = searching("Procurando duplicados"); },
         [](Models &x) { x.duplicates = {}; }, std::nullopt},
        {"duplicates with the junk ready",
         [](Models &x) {
             x.duplicates = searching("Procurando duplicados");
             x.junk = junkReady(900);
             x.leftovers = leftoversTicked(100);
         },
         [](Models &x) { x.duplicates = {}; }, 1000},
        {"leftovers ticked without the junk ready",
         [](Models &x) {
             x.duplicates = searching("Procurando duplicados");
             x.leftovers = leftoversTicked(100);
         },
         [](Models &x) { x.duplicates = {}; }, std::nullopt},
        {"disk map keeps its last size", [](Models &x) { x.disk = searching("Medindo o disco", 42); },
         [](Models &x) { x.disk = {}; }, 42},
    };
    for (const Case &c : cases) {
        o = {};
        island.calls.clear();
        criar();
        c.trabalho(o);
        changeAndSettle(o.duplicates);
        c.fim(o);
        changeAndSettle(o.duplicates);
        ASSERT_EQ(island.completions(), 1) << c.nome;
        EXPECT_EQ(lastCall().titulo, "Análise pronta") << c.nome;
        EXPECT_EQ(lastCall().valor, c.valor) << c.nome;
    }
}

TEST_F(Feed, MovedToTheTrashCountsOnlyWhatWasSeenRemoving)
{
    struct Case {
        const char *nome;
        Models antes;                           // the state when the removal starts
        std::function<void(Models &)> remover;  // while it runs
        std::function<void(Models &)> terminar; // its outcome
        qint64 soma;
    };
    Models rastroAntigo;
    rastroAntigo.traces = finished(7000);
    Models lixoAntigo;
    lixoAntigo.junk = finished(9000);

    const Case cases[] = {
        {"junk", {}, [](Models &x) { x.junk = removing(); }, [](Models &x) { x.junk = finished(3000); }, 3000},
        {"junk with an old trace result", rastroAntigo, [](Models &x) { x.junk = removing(); },
         [](Models &x) { x.junk = finished(3000); }, 3000},
        {"traces", {}, [](Models &x) { x.traces = removing(); }, [](Models &x) { x.traces = finished(500); }, 500},
        {"uninstaller with an old junk result", lixoAntigo, [](Models &x) { x.leftovers = removing(); },
         [](Models &x) { x.leftovers = finished(1200); }, 1200},
        {"uninstaller cancelled", {}, [](Models &x) { x.leftovers = removing(); },
         [](Models &x) { x.leftovers = {}; }, 0},
    };
    for (const Case &c : cases) {
        o = c.antes;
        island.calls.clear();
        criar();
        c.remover(o);
        changeAndSettle(o.junk);
        ASSERT_FALSE(island.calls.isEmpty()) << c.nome;
        EXPECT_EQ(lastCall().titulo, "Movendo pra Lixeira") << c.nome;
        c.terminar(o);
        changeAndSettle(o.junk);
        ASSERT_EQ(island.completions(), 1) << c.nome;
        EXPECT_EQ(lastCall().titulo, "Foram pra Lixeira") << c.nome;
        EXPECT_EQ(lastCall().valor, c.soma) << c.nome;
        for (const auto &s : sources)
            EXPECT_FALSE(feed->sawRemoving(s.get())) << c.nome;
    }
}

TEST_F(Feed, ATraceRemovalIsNotCountedAgainByALaterOne)
{
    criar();
    o.traces = removing();
    changeAndSettle(o.traces);
    o.traces = finished(800);
    changeAndSettle(o.traces);
    EXPECT_EQ(lastCall().valor, 800);

    o.junk = removing();
    changeAndSettle(o.junk);
    o.junk = finished(100);
    changeAndSettle(o.junk);
    EXPECT_EQ(lastCall().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().valor, 100);
}

TEST_F(Feed, RemovalFlagsLastUntilARemovalCompletes)
{
    criar();
    o.junk = removing();
    changeAndSettle(o.junk);
    // Straight on to a scan, with no instant without work: the junk flag stays.
    o.junk = finished(650);
    o.duplicates = searching("Procurando duplicados");
    changeAndSettle(o.junk);
    EXPECT_TRUE(feed->sawRemoving(source(o.junk)));
    EXPECT_EQ(island.completions(), 0);
    o.duplicates = {};
    changeAndSettle(o.duplicates);
    EXPECT_EQ(lastCall().titulo, "Análise pronta");
    EXPECT_TRUE(feed->sawRemoving(source(o.junk)));

    o.leftovers = removing();
    changeAndSettle(o.leftovers);
    o.leftovers = {};
    changeAndSettle(o.leftovers);
    EXPECT_EQ(lastCall().titulo, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().valor, 650);
    EXPECT_FALSE(feed->sawRemoving(source(o.junk)));
}

TEST_F(Feed, EmptyingTheTrash)
{
    criar();
    o.trash = ActivityReport::emptying(10'000);
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().titulo, "Esvaziando a Lixeira");
    EXPECT_EQ(lastCall().valor, 10'000);
    o.trash = finished(9'500);
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().titulo, "Apagado de vez");
    EXPECT_EQ(lastCall().valor, 9'500);

    // Without a result from the Trash model: no bytes.
    o.trash = ActivityReport::emptying(std::nullopt);
    changeAndSettle(o.trash);
    o.trash = {};
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().titulo, "Apagado de vez");
    EXPECT_EQ(lastCall().valor, std::nullopt);
}
