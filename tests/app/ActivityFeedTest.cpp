#include "ActivityFeed.h"
#include "Clock.h"
#include "IlhaController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Tipo = Atividade::Tipo;

// What the island was asked, in order.
struct IlhaFalsa : MostraAtividade
{
    struct Chamada
    {
        bool concluir;
        QString titulo;
        std::optional<qint64> valor;
    };
    void trabalhando(const Atividade &a) override { chamadas.append({false, a.titulo, a.valor}); }
    void concluir(const QString &titulo, std::optional<qint64> valor) override
    {
        chamadas.append({true, titulo, valor});
    }
    int conclusoes() const
    {
        return int(std::count_if(chamadas.begin(), chamadas.end(), [](const Chamada &c) { return c.concluir; }));
    }
    QList<Chamada> chamadas;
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
    void SetUp() override { Clock::install(&relogio); }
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
        feed = std::make_unique<ActivityFeed>(list, ilha);
    }
    ActivitySource *source(const ActivityReport &r) const
    {
        const ActivityReport *all[] = {&o.traces, &o.junk, &o.leftovers, &o.duplicates,
                                       &o.largeFiles, &o.launchItems, &o.disk, &o.trash};
        return sources[std::find(std::begin(all), std::end(all), &r) - std::begin(all)].get();
    }
    // A model changed; the island hears of it when the turn ends.
    void changed(const ActivityReport &r) { emit source(r)->changed(); }
    void mudar(const ActivityReport &r)
    {
        changed(r);
        relogio.advance(0);
    }
    const IlhaFalsa::Chamada &ultima() const { return ilha.chamadas.constLast(); }

    ManualClock relogio;
    Models o;
    IlhaFalsa ilha;
    std::vector<std::unique_ptr<ActivitySource>> sources;
    std::unique_ptr<ActivityFeed> feed;
};

} // namespace

TEST(ActivityFeedDerivar, FirstRowThatHoldsWins)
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
    struct Passo {
        std::function<void(Models &)> desligar;
        Tipo tipo;
        const char *titulo;
        std::optional<qint64> valor;
    };
    const Passo passos[] = {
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
    for (const Passo &p : passos) {
        p.desligar(o);
        const auto a = ActivityFeed::derivar(o.reports());
        ASSERT_TRUE(a) << p.titulo;
        EXPECT_EQ(a->tipo, p.tipo) << p.titulo;
        EXPECT_EQ(a->titulo, QString::fromUtf8(p.titulo));
        EXPECT_EQ(a->valor, p.valor) << p.titulo;
        EXPECT_FALSE(a->progresso) << p.titulo;
    }
    o.disk = {};
    EXPECT_FALSE(ActivityFeed::derivar(o.reports()));

    // Trash unmeasured, disk map without a root yet: no bytes.
    Models semBytes;
    semBytes.trash = ActivityReport::emptying(std::nullopt);
    EXPECT_EQ(ActivityFeed::derivar(semBytes.reports())->valor, std::nullopt);
    semBytes = {};
    semBytes.disk = searching("Medindo o disco");
    EXPECT_EQ(ActivityFeed::derivar(semBytes.reports())->valor, std::nullopt);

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
        const auto a = ActivityFeed::derivar(x.reports());
        EXPECT_EQ(a->tipo, Tipo::limpeza);
        EXPECT_EQ(a->titulo, "Movendo pra Lixeira");
        EXPECT_EQ(a->valor, std::nullopt);
    }
}

TEST(ActivityFeedDerivar, JunkScanProgressIsTheShareOfCategoriesDone)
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
        const auto a = ActivityFeed::derivar(o.reports());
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
    relogio.advance(0);
    EXPECT_TRUE(ilha.chamadas.isEmpty());
    ASSERT_TRUE(feed->atividade());
    EXPECT_EQ(feed->atividade()->titulo, "Procurando duplicados");

    o.duplicates = {};
    mudar(o.duplicates);
    ASSERT_EQ(ilha.chamadas.size(), 1);
    EXPECT_TRUE(ultima().concluir);
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_EQ(ultima().valor, std::nullopt);
}

TEST_F(Feed, EveryStepOfAScanReachesTheIslandAndOneCompletionEndsIt)
{
    criar();
    o.junk = junkScanning(0, 0.0);
    mudar(o.junk);
    for (int i = 1; i <= 4; ++i) {
        o.junk = junkScanning(i * 1000, ActivityReport::share(i, 4));
        mudar(o.junk);
    }
    EXPECT_EQ(ilha.chamadas.size(), 5);
    EXPECT_EQ(ilha.conclusoes(), 0);
    EXPECT_EQ(ultima().valor, 4000);

    // A signal that changes nothing the island shows calls nothing.
    mudar(o.junk);
    EXPECT_EQ(ilha.chamadas.size(), 5);

    o.junk = junkReady(4000);
    o.leftovers = leftoversTicked(500);
    mudar(o.junk);
    EXPECT_EQ(ilha.conclusoes(), 1);
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_EQ(ultima().valor, 4500) << "junk ready: selected junk plus selected leftovers";
}

TEST_F(Feed, ScansHandedOverInOneTurnShowNoCompletionBetween)
{
    criar();
    o.junk = junkScanning();
    mudar(o.junk);
    // The junk scan ends and the leftover search is already running: the
    // models change one after the other within the same turn.
    o.junk = junkReady(2000);
    changed(o.junk);
    o.leftovers = findingLeftovers(0);
    changed(o.leftovers);
    relogio.advance(0);
    EXPECT_EQ(ilha.conclusoes(), 0);
    EXPECT_EQ(ultima().titulo, "Procurando restos de apps");

    o.leftovers = findingLeftovers(300);
    mudar(o.leftovers);
    o.leftovers = leftoversTicked(300);
    mudar(o.leftovers);
    EXPECT_EQ(ilha.conclusoes(), 1);
    EXPECT_EQ(ultima().valor, 2300);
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
        ilha.chamadas.clear();
        criar();
        c.trabalho(o);
        mudar(o.duplicates);
        c.fim(o);
        mudar(o.duplicates);
        ASSERT_EQ(ilha.conclusoes(), 1) << c.nome;
        EXPECT_EQ(ultima().titulo, "Análise pronta") << c.nome;
        EXPECT_EQ(ultima().valor, c.valor) << c.nome;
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
        ilha.chamadas.clear();
        criar();
        c.remover(o);
        mudar(o.junk);
        ASSERT_FALSE(ilha.chamadas.isEmpty()) << c.nome;
        EXPECT_EQ(ultima().titulo, "Movendo pra Lixeira") << c.nome;
        c.terminar(o);
        mudar(o.junk);
        ASSERT_EQ(ilha.conclusoes(), 1) << c.nome;
        EXPECT_EQ(ultima().titulo, "Foram pra Lixeira") << c.nome;
        EXPECT_EQ(ultima().valor, c.soma) << c.nome;
        for (const auto &s : sources)
            EXPECT_FALSE(feed->sawRemoving(s.get())) << c.nome;
    }
}

TEST_F(Feed, ATraceRemovalIsNotCountedAgainByALaterOne)
{
    criar();
    o.traces = removing();
    mudar(o.traces);
    o.traces = finished(800);
    mudar(o.traces);
    EXPECT_EQ(ultima().valor, 800);

    o.junk = removing();
    mudar(o.junk);
    o.junk = finished(100);
    mudar(o.junk);
    EXPECT_EQ(ultima().titulo, "Foram pra Lixeira");
    EXPECT_EQ(ultima().valor, 100);
}

TEST_F(Feed, RemovalFlagsLastUntilARemovalCompletes)
{
    criar();
    o.junk = removing();
    mudar(o.junk);
    // Straight on to a scan, with no instant without work: the junk flag stays.
    o.junk = finished(650);
    o.duplicates = searching("Procurando duplicados");
    mudar(o.junk);
    EXPECT_TRUE(feed->sawRemoving(source(o.junk)));
    EXPECT_EQ(ilha.conclusoes(), 0);
    o.duplicates = {};
    mudar(o.duplicates);
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_TRUE(feed->sawRemoving(source(o.junk)));

    o.leftovers = removing();
    mudar(o.leftovers);
    o.leftovers = {};
    mudar(o.leftovers);
    EXPECT_EQ(ultima().titulo, "Foram pra Lixeira");
    EXPECT_EQ(ultima().valor, 650);
    EXPECT_FALSE(feed->sawRemoving(source(o.junk)));
}

TEST_F(Feed, EmptyingTheTrash)
{
    criar();
    o.trash = ActivityReport::emptying(10'000);
    mudar(o.trash);
    EXPECT_EQ(ultima().titulo, "Esvaziando a Lixeira");
    EXPECT_EQ(ultima().valor, 10'000);
    o.trash = finished(9'500);
    mudar(o.trash);
    EXPECT_EQ(ultima().titulo, "Apagado de vez");
    EXPECT_EQ(ultima().valor, 9'500);

    // Without a result from the Trash model: no bytes.
    o.trash = ActivityReport::emptying(std::nullopt);
    mudar(o.trash);
    o.trash = {};
    mudar(o.trash);
    EXPECT_EQ(ultima().titulo, "Apagado de vez");
    EXPECT_EQ(ultima().valor, std::nullopt);
}
