#include "ActivityFeed.h"
#include "Clock.h"
#include "IlhaController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Phase = CleanupModel::Phase;
using Fase = RastrosModel::Fase;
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

class Feed : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&relogio); }
    void TearDown() override { Clock::install(nullptr); }

    void criar() { feed = std::make_unique<ActivityFeed>([this] { return o; }, ilha); }
    // The models change; the island hears of it when the turn ends.
    void mudar()
    {
        feed->mudou();
        relogio.advance(0);
    }
    const IlhaFalsa::Chamada &ultima() const { return ilha.chamadas.constLast(); }

    ManualClock relogio;
    Ocupacao o;
    IlhaFalsa ilha;
    std::unique_ptr<ActivityFeed> feed;
};

} // namespace

TEST(ActivityFeedDerivar, FirstRowThatHoldsWins)
{
    Ocupacao tudo;
    tudo.trashEmptying = true;
    tudo.trashSize = 5000;
    tudo.cleanupPhase = Phase::Cleaning;
    tudo.rastrosFase = Fase::Procurando;
    tudo.findingOrphans = true;
    tudo.selectedOrphanSize = 77;
    tudo.duplicatesScanning = tudo.largeFilesScanning = tudo.launchItemsScanning = true;
    tudo.storageMeasuring = true;
    tudo.storageRootSize = 123;

    // Each step turns off the row that won the step before.
    struct Passo {
        std::function<void(Ocupacao &)> desligar;
        Tipo tipo;
        const char *titulo;
        std::optional<qint64> valor;
    };
    const Passo passos[] = {
        {[](Ocupacao &) {}, Tipo::lixeira, "Esvaziando a Lixeira", 5000},
        {[](Ocupacao &x) { x.trashEmptying = false; }, Tipo::limpeza, "Movendo pra Lixeira", std::nullopt},
        {[](Ocupacao &x) { x.cleanupPhase = Phase::Ready; }, Tipo::procura, "Seguindo os rastros", std::nullopt},
        {[](Ocupacao &x) { x.rastrosFase = Fase::Pronto; }, Tipo::procura, "Procurando restos de apps", 77},
        {[](Ocupacao &x) { x.findingOrphans = false; }, Tipo::procura, "Procurando duplicados", std::nullopt},
        {[](Ocupacao &x) { x.duplicatesScanning = false; }, Tipo::procura, "Procurando arquivos grandes", std::nullopt},
        {[](Ocupacao &x) { x.largeFilesScanning = false; }, Tipo::procura, "Lendo os itens de início", std::nullopt},
        {[](Ocupacao &x) { x.launchItemsScanning = false; }, Tipo::procura, "Medindo o disco", 123},
    };
    Ocupacao o = tudo;
    for (const Passo &p : passos) {
        p.desligar(o);
        const auto a = ActivityFeed::derivar(o);
        ASSERT_TRUE(a) << p.titulo;
        EXPECT_EQ(a->tipo, p.tipo) << p.titulo;
        EXPECT_EQ(a->titulo, QString::fromUtf8(p.titulo));
        EXPECT_EQ(a->valor, p.valor) << p.titulo;
        EXPECT_FALSE(a->progresso) << p.titulo;
    }
    o.storageMeasuring = false;
    EXPECT_FALSE(ActivityFeed::derivar(o));

    // Trash unmeasured, disk map without a root yet: no bytes.
    Ocupacao semBytes;
    semBytes.trashEmptying = true;
    EXPECT_EQ(ActivityFeed::derivar(semBytes)->valor, std::nullopt);
    semBytes = {};
    semBytes.storageMeasuring = true;
    EXPECT_EQ(ActivityFeed::derivar(semBytes)->valor, std::nullopt);

    // Removals by the uninstaller and the trace cleaner count as moving too.
    for (auto ligar : {+[](Ocupacao &x) { x.uninstallerWorking = true; }, +[](Ocupacao &x) { x.rastrosFase = Fase::Limpando; }}) {
        Ocupacao x;
        x.cleanupPhase = Phase::Scanning;
        ligar(x);
        EXPECT_EQ(ActivityFeed::derivar(x)->tipo, Tipo::limpeza);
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
        Ocupacao o;
        o.cleanupPhase = Phase::Scanning;
        o.cleanupScanned = c.feitas;
        o.cleanupCategories = c.categorias;
        o.cleanupSelectedSize = 4096;
        const auto a = ActivityFeed::derivar(o);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->titulo, "Procurando lixo");
        EXPECT_EQ(a->valor, 4096);
        EXPECT_DOUBLE_EQ(a->progresso.value_or(-1), c.progresso) << c.feitas << "/" << c.categorias;
    }
}

TEST_F(Feed, TheFirstLookTellsTheIslandNothing)
{
    o.duplicatesScanning = true;
    criar();
    relogio.advance(0);
    EXPECT_TRUE(ilha.chamadas.isEmpty());
    ASSERT_TRUE(feed->atividade());
    EXPECT_EQ(feed->atividade()->titulo, "Procurando duplicados");

    o.duplicatesScanning = false;
    mudar();
    ASSERT_EQ(ilha.chamadas.size(), 1);
    EXPECT_TRUE(ultima().concluir);
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_EQ(ultima().valor, std::nullopt);
}

TEST_F(Feed, EveryStepOfAScanReachesTheIslandAndOneCompletionEndsIt)
{
    criar();
    o.cleanupCategories = 4;
    o.cleanupPhase = Phase::Scanning;
    mudar();
    for (int i = 1; i <= 4; ++i) {
        o.cleanupScanned = i;
        o.cleanupSelectedSize = i * 1000;
        mudar();
    }
    EXPECT_EQ(ilha.chamadas.size(), 5);
    EXPECT_EQ(ilha.conclusoes(), 0);
    EXPECT_EQ(ultima().valor, 4000);

    // A signal that changes nothing the island shows calls nothing.
    mudar();
    EXPECT_EQ(ilha.chamadas.size(), 5);

    o.cleanupPhase = Phase::Ready;
    o.selectedOrphanSize = 500;
    mudar();
    EXPECT_EQ(ilha.conclusoes(), 1);
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_EQ(ultima().valor, 4500) << "junk ready: selected junk plus selected leftovers";
}

TEST_F(Feed, ScansHandedOverInOneTurnShowNoCompletionBetween)
{
    criar();
    o.cleanupPhase = Phase::Scanning;
    mudar();
    // The junk scan ends and the leftover search is already running: the
    // models change one after the other within the same turn.
    o.cleanupPhase = Phase::Ready;
    o.cleanupSelectedSize = 2000;
    feed->mudou();
    o.findingOrphans = true;
    o.selectedOrphanSize = 0;
    feed->mudou();
    relogio.advance(0);
    EXPECT_EQ(ilha.conclusoes(), 0);
    EXPECT_EQ(ultima().titulo, "Procurando restos de apps");

    o.selectedOrphanSize = 300;
    mudar();
    o.findingOrphans = false;
    mudar();
    EXPECT_EQ(ilha.conclusoes(), 1);
    EXPECT_EQ(ultima().valor, 2300);
}

TEST_F(Feed, SearchCompletionBytes)
{
    struct Case {
        const char *nome;
        std::function<void(Ocupacao &)> trabalho;
        std::function<void(Ocupacao &)> fim;
        std::optional<qint64> valor;
    };
    const Case cases[] = {
        {"duplicates alone", [](Ocupacao &x) { x.duplicatesScanning = true; },
         [](Ocupacao &x) { x.duplicatesScanning = false; }, std::nullopt},
        {"duplicates with the junk ready",
         [](Ocupacao &x) {
             x.duplicatesScanning = true;
             x.cleanupPhase = Phase::Ready;
             x.cleanupSelectedSize = 900;
             x.selectedOrphanSize = 100;
         },
         [](Ocupacao &x) { x.duplicatesScanning = false; }, 1000},
        {"disk map keeps its last size", [](Ocupacao &x) {
             x.storageMeasuring = true;
             x.storageRootSize = 42;
         },
         [](Ocupacao &x) { x.storageMeasuring = false; }, 42},
    };
    for (const Case &c : cases) {
        o = {};
        ilha.chamadas.clear();
        criar();
        c.trabalho(o);
        mudar();
        c.fim(o);
        mudar();
        ASSERT_EQ(ilha.conclusoes(), 1) << c.nome;
        EXPECT_EQ(ultima().titulo, "Análise pronta") << c.nome;
        EXPECT_EQ(ultima().valor, c.valor) << c.nome;
    }
}

TEST_F(Feed, MovedToTheTrashCountsOnlyWhatWasSeenRemoving)
{
    struct Case {
        const char *nome;
        Ocupacao antes;                           // the state when the removal starts
        std::function<void(Ocupacao &)> remover;  // while it runs
        std::function<void(Ocupacao &)> terminar; // its outcome
        qint64 soma;
    };
    Ocupacao rastroAntigo;
    rastroAntigo.rastrosFase = Fase::Feito;
    rastroAntigo.rastrosLiberado = 7000;
    Ocupacao lixoAntigo;
    lixoAntigo.cleanupPhase = Phase::Done;
    lixoAntigo.cleanupFreed = 9000;

    const Case cases[] = {
        {"junk", {}, [](Ocupacao &x) { x.cleanupPhase = Phase::Cleaning; },
         [](Ocupacao &x) {
             x.cleanupPhase = Phase::Done;
             x.cleanupFreed = 3000;
         },
         3000},
        {"junk with an old trace result", rastroAntigo, [](Ocupacao &x) { x.cleanupPhase = Phase::Cleaning; },
         [](Ocupacao &x) {
             x.cleanupPhase = Phase::Done;
             x.cleanupFreed = 3000;
         },
         3000},
        {"traces", {}, [](Ocupacao &x) { x.rastrosFase = Fase::Limpando; },
         [](Ocupacao &x) {
             x.rastrosFase = Fase::Feito;
             x.rastrosLiberado = 500;
         },
         500},
        {"uninstaller with an old junk result", lixoAntigo, [](Ocupacao &x) { x.uninstallerWorking = true; },
         [](Ocupacao &x) {
             x.uninstallerWorking = false;
             x.uninstallerFreed = 1200;
         },
         1200},
        {"uninstaller cancelled", {}, [](Ocupacao &x) { x.uninstallerWorking = true; },
         [](Ocupacao &x) { x.uninstallerWorking = false; }, 0},
    };
    for (const Case &c : cases) {
        o = c.antes;
        ilha.chamadas.clear();
        criar();
        c.remover(o);
        mudar();
        ASSERT_FALSE(ilha.chamadas.isEmpty()) << c.nome;
        EXPECT_EQ(ultima().titulo, "Movendo pra Lixeira") << c.nome;
        c.terminar(o);
        mudar();
        ASSERT_EQ(ilha.conclusoes(), 1) << c.nome;
        EXPECT_EQ(ultima().titulo, "Foram pra Lixeira") << c.nome;
        EXPECT_EQ(ultima().valor, c.soma) << c.nome;
        EXPECT_FALSE(feed->limpouLixo() || feed->limpouRestos() || feed->limpouRastros()) << c.nome;
    }
}

TEST_F(Feed, ATraceRemovalIsNotCountedAgainByALaterOne)
{
    criar();
    o.rastrosFase = Fase::Limpando;
    mudar();
    o.rastrosFase = Fase::Feito;
    o.rastrosLiberado = 800;
    mudar();
    EXPECT_EQ(ultima().valor, 800);

    o.cleanupPhase = Phase::Cleaning;
    mudar();
    o.cleanupPhase = Phase::Done;
    o.cleanupFreed = 100;
    mudar();
    EXPECT_EQ(ultima().titulo, "Foram pra Lixeira");
    EXPECT_EQ(ultima().valor, 100);
}

TEST_F(Feed, RemovalFlagsLastUntilARemovalCompletes)
{
    criar();
    o.cleanupPhase = Phase::Cleaning;
    mudar();
    // Straight on to a scan, with no instant without work: the junk flag stays.
    o.cleanupPhase = Phase::Done;
    o.cleanupFreed = 650;
    o.duplicatesScanning = true;
    mudar();
    EXPECT_TRUE(feed->limpouLixo());
    EXPECT_EQ(ilha.conclusoes(), 0);
    o.duplicatesScanning = false;
    mudar();
    EXPECT_EQ(ultima().titulo, "Análise pronta");
    EXPECT_TRUE(feed->limpouLixo());

    o.uninstallerWorking = true;
    mudar();
    o.uninstallerWorking = false;
    mudar();
    EXPECT_EQ(ultima().titulo, "Foram pra Lixeira");
    EXPECT_EQ(ultima().valor, 650);
    EXPECT_FALSE(feed->limpouLixo());
}

TEST_F(Feed, EmptyingTheTrash)
{
    o.trashSize = 10'000;
    criar();
    o.trashEmptying = true;
    mudar();
    EXPECT_EQ(ultima().titulo, "Esvaziando a Lixeira");
    EXPECT_EQ(ultima().valor, 10'000);
    o.trashEmptying = false;
    o.trashLastFreed = 9'500;
    mudar();
    EXPECT_EQ(ultima().titulo, "Apagado de vez");
    EXPECT_EQ(ultima().valor, 9'500);

    // Without a result from the Trash model: no bytes.
    o.trashLastFreed.reset();
    o.trashEmptying = true;
    mudar();
    o.trashEmptying = false;
    mudar();
    EXPECT_EQ(ultima().titulo, "Apagado de vez");
    EXPECT_EQ(ultima().valor, std::nullopt);
}
