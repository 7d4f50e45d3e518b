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
        bool completion;
        QString title;
        std::optional<qint64> bytes;
        QString notice = {};
        bool shortOfIt = false;
    };
    void trabalhando(const Atividade &a) override { calls.append({false, a.titulo, a.valor}); }
    void concluir(const QString &title, std::optional<qint64> bytes, const QString &notice, bool aquem) override
    {
        calls.append({true, title, bytes, notice, aquem});
    }
    int completions() const
    {
        return int(std::count_if(calls.begin(), calls.end(), [](const Call &c) { return c.completion; }));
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
// A removal's outcome: `freed` bytes moved (in one entry, when any),
// `stayed` entries left, and how it stopped.
ActivityReport finished(qint64 freed, int stayed = 0, RunOutcome::Stop stop = RunOutcome::Stop::None, int removed = 0)
{
    ActivityReport r;
    r.outcome = RunOutcome{freed > 0 ? 1 : 0, freed, stayed, {}, stop, {}, removed};
    return r;
}
// The Trash model's result of an emptying.
ActivityReport emptied(qint64 freed, int stayed = 0, const QString &stayedWhy = {})
{
    ActivityReport r;
    r.freed = freed;
    r.stayed = stayed;
    r.stayedWhy = stayedWhy;
    return r;
}
// The trace cleaner's result, which counts even when its removal went unseen.
ActivityReport tracesFinished(qint64 freed)
{
    ActivityReport r = finished(freed);
    r.freedCountsUnseen = true;
    return r;
}
ActivityReport junkScanning(qint64 selected = 0, std::optional<double> progress = std::nullopt)
{
    ActivityReport r = ActivityReport::searching(QStringLiteral("Procurando lixo"), selected, progress);
    r.selected = selected;
    r.inAnalysis = true;
    return r;
}
ActivityReport junkReady(qint64 selected)
{
    ActivityReport r;
    r.selected = selected;
    r.found = selected;
    r.analysisReady = true;
    r.inAnalysis = true;
    return r;
}
ActivityReport findingLeftovers(qint64 selected)
{
    ActivityReport r = ActivityReport::searching(QStringLiteral("Procurando restos de apps"), selected);
    r.selected = selected;
    r.inAnalysis = true;
    return r;
}
ActivityReport leftoversTicked(qint64 selected)
{
    ActivityReport r;
    r.selected = selected;
    r.inAnalysis = true;
    return r;
}
// A finished leftover search: its groups ticked as the page shows them.
ActivityReport leftoversFound(qint64 selected)
{
    ActivityReport r = leftoversTicked(selected);
    r.found = selected;
    return r;
}
// A finished trace search, with what its page ticked.
ActivityReport tracesFound(qint64 ticked)
{
    ActivityReport r;
    r.found = ticked;
    r.freedCountsUnseen = true;
    return r;
}

// A finished search of a page that lists bytes it ticks nothing of (large
// files), or that counts what it found (startup services).
ActivityReport listed(qint64 bytes)
{
    ActivityReport r;
    r.found = bytes;
    return r;
}
ActivityReport counted(const char *text)
{
    ActivityReport r;
    r.foundText = QString::fromUtf8(text);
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

    void make()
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
    Models everything;
    everything.trash = ActivityReport::emptying(5000);
    everything.junk = removing();
    everything.traces = searching("Seguindo os rastros");
    everything.leftovers = findingLeftovers(77);
    everything.duplicates = searching("Procurando duplicados");
    everything.largeFiles = searching("Procurando arquivos grandes");
    everything.launchItems = searching("Lendo os itens de início");
    everything.disk = searching("Medindo o disco", 123);

    // Each step turns off the row that won the step before.
    struct Step {
        std::function<void(Models &)> turnOff;
        Tipo type;
        const char *title;
        std::optional<qint64> bytes;
    };
    const Step steps[] = {
        {[](Models &) {}, Tipo::lixeira, "Esvaziando a Lixeira", 5000},
        {[](Models &x) { x.trash = {}; }, Tipo::limpeza, "Movendo pra Lixeira", std::nullopt},
        {[](Models &x) { x.junk = junkReady(0); }, Tipo::procura, "Seguindo os rastros", std::nullopt},
        {[](Models &x) { x.traces = {}; }, Tipo::procura, "Procurando restos de apps", 77},
        {[](Models &x) { x.leftovers = leftoversTicked(77); }, Tipo::procura, "Procurando duplicados", std::nullopt},
        {[](Models &x) { x.duplicates = {}; }, Tipo::procura, "Procurando arquivos grandes", std::nullopt},
        {[](Models &x) { x.largeFiles = {}; }, Tipo::procura, "Lendo os itens de início", std::nullopt},
        {[](Models &x) { x.launchItems = {}; }, Tipo::procura, "Medindo o disco", 123},
    };
    Models o = everything;
    for (const Step &p : steps) {
        p.turnOff(o);
        const auto a = ActivityFeed::derive(o.reports());
        ASSERT_TRUE(a) << p.title;
        EXPECT_EQ(a->tipo, p.type) << p.title;
        EXPECT_EQ(a->titulo, QString::fromUtf8(p.title));
        EXPECT_EQ(a->valor, p.bytes) << p.title;
        EXPECT_FALSE(a->progresso) << p.title;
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
    for (auto turnOn : {+[](Models &x) { x.leftovers = removing(); },
                       +[](Models &x) {
                           x.traces = removing();
                           x.traces.title = "x";
                           x.traces.bytes = 9;
                       }}) {
        Models x;
        x.junk = junkScanning();
        turnOn(x);
        const auto a = ActivityFeed::derive(x.reports());
        EXPECT_EQ(a->tipo, Tipo::limpeza);
        EXPECT_EQ(a->titulo, "Movendo pra Lixeira");
        EXPECT_EQ(a->valor, std::nullopt);
    }
}

TEST(ActivityFeedDerive, JunkScanProgressIsTheShareOfCategoriesDone)
{
    struct Case {
        int done;
        int categories;
        double progress;
    };
    const Case cases[] = {{0, 12, 0.0}, {3, 12, 0.25}, {12, 12, 1.0}, {0, 0, 0.0}, {2, 0, 2.0}};
    for (const Case &c : cases) {
        Models o;
        o.junk = junkScanning(4096, ActivityReport::share(c.done, c.categories));
        const auto a = ActivityFeed::derive(o.reports());
        ASSERT_TRUE(a);
        EXPECT_EQ(a->titulo, "Procurando lixo");
        EXPECT_EQ(a->valor, 4096);
        EXPECT_DOUBLE_EQ(a->progresso.value_or(-1), c.progress) << c.done << "/" << c.categories;
    }
}

TEST_F(Feed, TheFirstLookTellsTheIslandNothing)
{
    o.duplicates = searching("Procurando duplicados");
    make();
    clock.advance(0);
    EXPECT_TRUE(island.calls.isEmpty());
    ASSERT_TRUE(feed->atividade());
    EXPECT_EQ(feed->atividade()->titulo, "Procurando duplicados");

    o.duplicates = {};
    changeAndSettle(o.duplicates);
    ASSERT_EQ(island.calls.size(), 1);
    EXPECT_TRUE(lastCall().completion);
    EXPECT_EQ(lastCall().title, "Análise pronta");
    EXPECT_EQ(lastCall().bytes, std::nullopt);
}

TEST_F(Feed, EveryStepOfAScanReachesTheIslandAndOneCompletionEndsIt)
{
    make();
    o.junk = junkScanning(0, 0.0);
    changeAndSettle(o.junk);
    for (int i = 1; i <= 4; ++i) {
        o.junk = junkScanning(i * 1000, ActivityReport::share(i, 4));
        changeAndSettle(o.junk);
    }
    EXPECT_EQ(island.calls.size(), 5);
    EXPECT_EQ(island.completions(), 0);
    EXPECT_EQ(lastCall().bytes, 4000);

    // A signal that changes nothing the island shows calls nothing.
    changeAndSettle(o.junk);
    EXPECT_EQ(island.calls.size(), 5);

    o.junk = junkReady(4000);
    o.leftovers = leftoversTicked(500);
    changeAndSettle(o.junk);
    EXPECT_EQ(island.completions(), 1);
    EXPECT_EQ(lastCall().title, "Análise pronta");
    EXPECT_EQ(lastCall().bytes, 4000) << "the junk page's own search: its ticked junk, never the leftovers beside it";
}

// A scan over an almost empty home starts and ends before the turn does:
// the island still shows the work and then its result, and a removal as
// quick still counts what it moved.
TEST_F(Feed, WorkThatEndsWithinOneTurnStillShowsItsResult)
{
    make();
    o.junk = junkScanning(0, 0.0);
    changed(o.junk);
    o.junk = junkReady(3000);
    changed(o.junk);
    clock.advance(0);
    ASSERT_EQ(island.calls.size(), 2);
    EXPECT_EQ(island.calls[0].title, "Procurando lixo");
    EXPECT_EQ(lastCall().title, "Análise pronta");
    EXPECT_EQ(lastCall().bytes, 3000);

    o.duplicates = removing();
    changed(o.duplicates);
    o.duplicates = finished(700);
    changed(o.duplicates);
    clock.advance(0);
    EXPECT_EQ(lastCall().title, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().bytes, 700);

    // Nothing happened since: nothing more is told.
    const qsizetype calls = island.calls.size();
    changeAndSettle(o.duplicates);
    EXPECT_EQ(island.calls.size(), calls);
}

TEST_F(Feed, ScansHandedOverInOneTurnShowNoCompletionBetween)
{
    make();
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
    EXPECT_EQ(lastCall().title, "Procurando restos de apps");

    o.leftovers = findingLeftovers(300);
    changeAndSettle(o.leftovers);
    o.leftovers = leftoversTicked(300);
    changeAndSettle(o.leftovers);
    EXPECT_EQ(island.completions(), 1);
    EXPECT_EQ(lastCall().bytes, 2300);
}

TEST_F(Feed, SearchCompletionGivesWhatWasFound)
{
    struct Case {
        const char *name;
        std::function<void(Models &)> work;
        std::function<void(Models &)> finish;
        std::optional<qint64> bytes;
        const char *text = "";
    };
    // An analysis's four searches under way.
    const auto analysing = [](Models &x) {
        x.junk = junkScanning(0);
        x.leftovers = findingLeftovers(0);
        x.largeFiles = searching("Procurando arquivos grandes");
        x.launchItems = searching("Lendo os itens de início");
    };
    const Case cases[] = {
        {"duplicates alone", [](Models &x) { x.duplicates = searching("Procurando duplicados"); },
         [](Models &x) { x.duplicates = {}; }, std::nullopt},
        // A page's own search reads that page, never the analysis beside it.
        {"duplicates finding nothing with the junk ready",
         [](Models &x) {
             x.duplicates = searching("Procurando duplicados");
             x.junk = junkReady(900);
             x.leftovers = leftoversTicked(100);
         },
         [](Models &x) { x.duplicates = {}; }, std::nullopt},
        {"leftovers ticked without the junk ready",
         [](Models &x) {
             x.duplicates = searching("Procurando duplicados");
             x.leftovers = leftoversTicked(100);
         },
         [](Models &x) { x.duplicates = {}; }, std::nullopt},
        {"disk map keeps its last size", [](Models &x) { x.disk = searching("Medindo o disco", 42); },
         [](Models &x) { x.disk = {}; }, 42},
        // A search whose bytes come with its result: the island gives what
        // the page found, never "Tudo certo" over a page that found some.
        {"traces found", [](Models &x) { x.traces = searching("Seguindo os rastros"); },
         [](Models &x) { x.traces = tracesFound(3'100'000); }, 3'100'000},
        {"traces found nothing", [](Models &x) { x.traces = searching("Seguindo os rastros"); },
         [](Models &x) { x.traces = tracesFound(0); }, 0},
        {"traces found with the junk ready",
         [](Models &x) {
             x.traces = searching("Seguindo os rastros");
             x.junk = junkReady(900);
         },
         [](Models &x) { x.traces = tracesFound(557'000); }, 557'000},
        {"leftovers found on the first search, told 0 while it ran",
         [](Models &x) { x.leftovers = findingLeftovers(0); }, [](Models &x) { x.leftovers = leftoversFound(20'000); },
         20'000},
        {"leftovers gone on a search again, told the old selection while it ran",
         [](Models &x) { x.leftovers = findingLeftovers(20'000); }, [](Models &x) { x.leftovers = leftoversFound(0); }, 0},
        {"leftovers found with the junk ready",
         [](Models &x) {
             x.leftovers = findingLeftovers(0);
             x.junk = junkReady(900);
         },
         [](Models &x) { x.leftovers = leftoversFound(100); }, 100},
        // Pages that tick nothing by themselves: what they list, or count.
        {"large files listed", [](Models &x) { x.largeFiles = searching("Procurando arquivos grandes"); },
         [](Models &x) { x.largeFiles = listed(1'890'000'000); }, 1'890'000'000},
        {"large files listed with the junk ready from before",
         [](Models &x) {
             x.largeFiles = searching("Procurando arquivos grandes");
             x.junk = junkReady(900);
         },
         [](Models &x) { x.largeFiles = listed(1'890'000'000); }, 1'890'000'000},
        {"no large file", [](Models &x) { x.largeFiles = searching("Procurando arquivos grandes"); },
         [](Models &x) { x.largeFiles = listed(0); }, 0},
        {"duplicates found", [](Models &x) { x.duplicates = searching("Procurando duplicados"); },
         [](Models &x) { x.duplicates = listed(4'000'000); }, 4'000'000},
        {"broken services", [](Models &x) { x.launchItems = searching("Lendo os itens de início"); },
         [](Models &x) { x.launchItems = counted("8 serviços quebrados"); }, std::nullopt, "8 serviços quebrados"},
        {"broken services with the junk ready from before",
         [](Models &x) {
             x.launchItems = searching("Lendo os itens de início");
             x.junk = junkReady(900);
         },
         [](Models &x) { x.launchItems = counted("2 serviços quebrados"); }, std::nullopt, "2 serviços quebrados"},
        {"no broken service", [](Models &x) { x.launchItems = searching("Lendo os itens de início"); },
         [](Models &x) { x.launchItems = {}; }, std::nullopt},
        // An analysis of four searches gives what it ticked, whichever
        // search ends last, as Smart Care's hero reads it: when it ticked
        // nothing, no bytes, and what else it found in words.
        {"an analysis ending with the large files",
         analysing,
         [](Models &x) {
             x.junk = junkReady(900);
             x.leftovers = leftoversFound(100);
             x.largeFiles = listed(1'890'000'000);
             x.launchItems = counted("8 serviços quebrados");
         },
         1000},
        {"an analysis that ticked nothing",
         analysing,
         [](Models &x) {
             x.junk = junkReady(0);
             x.leftovers = leftoversFound(0);
             x.largeFiles = listed(1'890'000'000);
             x.launchItems = counted("8 serviços quebrados");
         },
         0, "8 serviços quebrados"},
        {"an analysis that ticked nothing and found no broken service",
         analysing,
         [](Models &x) {
             x.junk = junkReady(0);
             x.leftovers = leftoversFound(0);
             x.largeFiles = listed(1'890'000'000);
             x.launchItems = {};
         },
         0, "Nada dá pra liberar com segurança"},
        {"an analysis that found only broken services",
         [](Models &x) {
             x.junk = junkScanning(0);
             x.largeFiles = searching("Procurando arquivos grandes");
             x.launchItems = searching("Lendo os itens de início");
         },
         [](Models &x) {
             x.junk = junkReady(0);
             x.largeFiles = listed(0);
             x.launchItems = counted("8 serviços quebrados");
         },
         std::nullopt, "8 serviços quebrados"},
    };
    for (const Case &c : cases) {
        o = {};
        island.calls.clear();
        make();
        c.work(o);
        changeAndSettle(o.duplicates);
        c.finish(o);
        changeAndSettle(o.duplicates);
        ASSERT_EQ(island.completions(), 1) << c.name;
        EXPECT_EQ(lastCall().title, "Análise pronta") << c.name;
        EXPECT_EQ(lastCall().bytes, c.bytes) << c.name;
        EXPECT_EQ(lastCall().notice, QString::fromUtf8(c.text)) << c.name;
        EXPECT_FALSE(lastCall().shortOfIt) << c.name << ": a search that ended did all it set out to";
    }
}

TEST_F(Feed, MovedToTheTrashCountsOnlyWhatWasSeenRemoving)
{
    struct Case {
        const char *name;
        Models before;                          // the state when the removal starts
        std::function<void(Models &)> removal; // while it runs
        std::function<void(Models &)> outcome; // its outcome
        qint64 sum;
    };
    Models oldTraces;
    oldTraces.traces = tracesFinished(7000);
    Models oldJunk;
    oldJunk.junk = finished(9000);

    const Case cases[] = {
        {"junk", {}, [](Models &x) { x.junk = removing(); }, [](Models &x) { x.junk = finished(3000); }, 3000},
        {"junk with a trace result no completion showed yet", oldTraces, [](Models &x) { x.junk = removing(); },
         [](Models &x) { x.junk = finished(3000); }, 10'000},
        {"traces", {}, [](Models &x) { x.traces = removing(); }, [](Models &x) { x.traces = tracesFinished(500); },
         500},
        {"uninstaller with an old junk result", oldJunk, [](Models &x) { x.leftovers = removing(); },
         [](Models &x) { x.leftovers = finished(1200); }, 1200},
    };
    for (const Case &c : cases) {
        o = c.before;
        island.calls.clear();
        make();
        c.removal(o);
        changeAndSettle(o.junk);
        ASSERT_FALSE(island.calls.isEmpty()) << c.name;
        EXPECT_EQ(lastCall().title, "Movendo pra Lixeira") << c.name;
        c.outcome(o);
        changeAndSettle(o.junk);
        ASSERT_EQ(island.completions(), 1) << c.name;
        EXPECT_EQ(lastCall().title, "Foram pra Lixeira") << c.name;
        EXPECT_EQ(lastCall().bytes, c.sum) << c.name;
        for (const auto &s : sources)
            EXPECT_FALSE(feed->sawRemoving(s.get())) << c.name;
    }
}

// A trace result still in its done phase counts in one completion: the one
// that ends its own removal, or the next one when its own ended in another
// kind of completion; never in two.
TEST_F(Feed, ATraceResultCountsInOneCompletion)
{
    make();
    o.traces = removing();
    changeAndSettle(o.traces);
    o.traces = tracesFinished(800);
    changeAndSettle(o.traces);
    EXPECT_EQ(lastCall().bytes, 800);

    o.junk = removing();
    changeAndSettle(o.junk);
    o.junk = finished(100);
    changeAndSettle(o.junk);
    EXPECT_EQ(lastCall().title, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().bytes, 100);

    // Traces removed while the Trash empties: that stretch ends as emptying,
    // so the next removal's completion adds them, once.
    o.trash = ActivityReport::emptying(5000);
    changeAndSettle(o.trash);
    o.traces = removing();
    changeAndSettle(o.traces);
    o.traces = tracesFinished(300);
    changeAndSettle(o.traces);
    o.trash = emptied(5000);
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().title, "Apagado de vez");
    for (const qint64 expected : {qint64(300 + 40), qint64(40)}) {
        o.leftovers = removing();
        changeAndSettle(o.leftovers);
        o.leftovers = finished(40);
        changeAndSettle(o.leftovers);
        EXPECT_EQ(lastCall().title, "Foram pra Lixeira");
        EXPECT_EQ(lastCall().bytes, expected);
    }
}

TEST_F(Feed, RemovalFlagsLastUntilARemovalCompletes)
{
    make();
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
    EXPECT_EQ(lastCall().title, "Análise pronta");
    EXPECT_TRUE(feed->sawRemoving(source(o.junk)));

    o.leftovers = removing();
    changeAndSettle(o.leftovers);
    o.leftovers = {};
    changeAndSettle(o.leftovers);
    EXPECT_EQ(lastCall().title, "Foram pra Lixeira");
    EXPECT_EQ(lastCall().bytes, 650);
    EXPECT_FALSE(feed->sawRemoving(source(o.junk)));
}

TEST_F(Feed, EmptyingTheTrash)
{
    make();
    o.trash = ActivityReport::emptying(10'000);
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().title, "Esvaziando a Lixeira");
    EXPECT_EQ(lastCall().bytes, 10'000);
    o.trash = emptied(9'500);
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().title, "Apagado de vez");
    EXPECT_EQ(lastCall().bytes, 9'500);

    // Without a result from the Trash model: no bytes.
    o.trash = ActivityReport::emptying(std::nullopt);
    changeAndSettle(o.trash);
    o.trash = {};
    changeAndSettle(o.trash);
    EXPECT_EQ(lastCall().title, "Apagado de vez");
    EXPECT_EQ(lastCall().bytes, std::nullopt);
}

// A completion says what happened: entries that stayed are never "Tudo
// certo". Beside bytes freed their count is the line under them, with the
// reason they share when the Trash knows one; with nothing freed, the title
// says nothing was done and the count takes the bytes' place.
TEST_F(Feed, ACompletionThatLeftEntriesSaysSo)
{
    struct Case {
        const char *name;
        bool emptying; // else a removal by the junk model
        qint64 freed;
        int stayed;
        const char *title;
        std::optional<qint64> bytes;
        const char *notice;
        const char *why = ""; // the reason the entries that stayed share
    };
    const Case cases[] = {
        {"an emptying that freed everything", true, 9500, 0, "Apagado de vez", 9500, ""},
        {"an emptying that left one a mount keeps", true, 4000, 1, "Apagado de vez", 4000,
         "1 item ficou: tem outro disco montado dentro", "tem outro disco montado dentro"},
        {"an emptying that left only what mounts keep", true, 0, 2, "A Lixeira não foi esvaziada", std::nullopt,
         "2 itens ficaram: tem outro disco montado dentro", "tem outro disco montado dentro"},
        {"a read-only Trash", true, 0, 3, "A Lixeira não foi esvaziada", std::nullopt, "3 itens ficaram"},
        {"an emptying that left one", true, 4000, 1, "Apagado de vez", 4000, "1 item ficou"},
        {"an emptying that left many", true, 4000, 50'002, "Apagado de vez", 4000, "50.002 itens ficaram"},
        {"a removal that moved everything", false, 3000, 0, "Foram pra Lixeira", 3000, ""},
        {"a removal that moved nothing", false, 0, 2, "Nada foi pra Lixeira", std::nullopt, "2 itens ficaram"},
        {"a removal that left one", false, 3000, 1, "Foram pra Lixeira", 3000, "1 item ficou"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        o = {};
        island.calls.clear();
        make();
        ActivityReport &model = c.emptying ? o.trash : o.junk;
        model = c.emptying ? ActivityReport::emptying(10'000) : removing();
        changeAndSettle(model);
        model = c.emptying ? emptied(c.freed, c.stayed, QString::fromUtf8(c.why)) : finished(c.freed, c.stayed);
        changeAndSettle(model);
        ASSERT_EQ(island.completions(), 1);
        EXPECT_EQ(lastCall().title, QString::fromUtf8(c.title));
        EXPECT_EQ(lastCall().bytes, c.bytes);
        EXPECT_EQ(lastCall().notice, QString::fromUtf8(c.notice));
        EXPECT_EQ(lastCall().shortOfIt, *c.notice != '\0') << "the warning sign only where something fell short";
    }
}

// A removal that was cancelled, could not ask for the password, had a step
// fail or left entries never shows the check mark nor "Foram pra Lixeira"
// alone: its note says which way it went, beside the bytes too, and only
// what reached a Trash counts, so one that moved nothing says so.
TEST_F(Feed, ARemovalThatStoppedShortSaysWhichWay)
{
    using Stop = RunOutcome::Stop;
    struct Case {
        const char *name;
        std::optional<ActivityReport> outcome; // nullopt: the model gave none
        const char *title;
        std::optional<qint64> bytes;
        const char *notice;
    };
    const Case cases[] = {
        {"everything moved", finished(3000), "Foram pra Lixeira", 3000, ""},
        {"the password dismissed", finished(0, 2, Stop::Cancelled), "Nada foi pra Lixeira", std::nullopt,
         "Você cancelou a senha de admin"},
        {"no way to ask for it", finished(0, 2, Stop::CannotAsk), "Nada foi pra Lixeira", std::nullopt,
         "Não deu pra pedir a senha de admin"},
        {"a step that failed", finished(0, 1, Stop::StepFailed), "Nada foi pra Lixeira", std::nullopt,
         "Um passo falhou"},
        {"the app went, the password was dismissed", finished(3000, 1, Stop::Cancelled),
         "Foram pra Lixeira · 1 item ficou", 3000, "Você cancelou a senha de admin"},
        {"the app went, no way to ask", finished(3000, 1, Stop::CannotAsk), "Foram pra Lixeira · 1 item ficou", 3000,
         "Não deu pra pedir a senha de admin"},
        {"the app went, the password step failed", finished(3000, 1, Stop::AdminFailed),
         "Foram pra Lixeira · 1 item ficou", 3000, "O movimento com a senha de admin falhou"},
        {"removed by Flatpak, the password dismissed", finished(0, 1, Stop::Cancelled, 1), "Nada foi pra Lixeira",
         std::nullopt, "Você cancelou a senha de admin"},
        {"removed by Flatpak with nothing to move", finished(0, 0, Stop::None, 1), "Nada foi pra Lixeira", std::nullopt,
         ""},
        {"an unusable Trash", finished(0, 2), "Nada foi pra Lixeira", std::nullopt, "2 itens ficaram"},
        {"no outcome at all", std::nullopt, "Nada foi pra Lixeira", std::nullopt, "Nada mudou"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        o = {};
        island.calls.clear();
        make();
        o.leftovers = removing();
        changeAndSettle(o.leftovers);
        o.leftovers = c.outcome.value_or(ActivityReport{});
        changeAndSettle(o.leftovers);
        ASSERT_EQ(island.completions(), 1);
        EXPECT_EQ(lastCall().title, QString::fromUtf8(c.title));
        EXPECT_EQ(lastCall().bytes, c.bytes);
        EXPECT_EQ(lastCall().notice, QString::fromUtf8(c.notice));
        EXPECT_EQ(lastCall().shortOfIt, *c.notice != '\0') << "the warning sign only where something fell short";
    }
}
