#include "Clock.h"
#include "IlhaController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The panel as the controller sees it: where it was put and what it was told.
struct FakePanel : IlhaPanel
{
    struct Registro
    {
        int colocado = 0;
        int recolhido = 0;
        bool naTela = false;
        QRect frame;
        QList<QRect> cliques;
    };
    explicit FakePanel(Registro *r) : registro(r) {}
    void place(const QRect &frame) override
    {
        ++registro->colocado;
        registro->naTela = true;
        registro->frame = frame;
    }
    void collapse() override
    {
        ++registro->recolhido;
        registro->naTela = false;
    }
    void acceptClicksIn(const QRect &box) override { registro->cliques.append(box); }
    Registro *registro;
};

const QRect kTela(0, 0, 1920, 1080);

class Ilha : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&relogio);
        install();
    }
    void TearDown() override
    {
        ilha().install({});
        Clock::install(nullptr);
    }

    void install()
    {
        IlhaEnvironment a;
        a.telas = [this] { return telas; };
        a.principal = [this] { return principal; };
        a.ponteiro = [this] { return ponteiro; };
        a.criarPainel = [this](IlhaController *) {
            ++paineisCriados;
            return std::make_unique<FakePanel>(&painel);
        };
        a.trazerApp = [this] { ++trazido; };
        ilha().install(std::move(a));
    }

    static IlhaController &ilha() { return IlhaController::shared(); }
    const IlhaModel &model() const { return *IlhaController::shared().model(); }
    QPoint dentroDaIlha() const { return ilha().box().translated(ilha().frame().topLeft()).center(); }

    static Atividade procura(const QString &titulo = QStringLiteral("Procurando lixo"))
    {
        return {Atividade::Tipo::procura, titulo, std::nullopt, std::nullopt};
    }

    ManualClock relogio;
    QList<IlhaScreen> telas{IlhaScreen{kTela}};
    std::optional<IlhaScreen> principal = IlhaScreen{kTela};
    FakePanel::Registro painel;
    int paineisCriados = 0;
    int trazido = 0;
    QPoint ponteiro{5, 900};
};

} // namespace

TEST(IlhaModel, OutlineByState)
{
    struct Case {
        bool visivel;
        bool expandida;
        QSizeF notch;
        QSizeF tamanho;
    };
    const Case cases[] = {
        {false, false, {0, 32}, {0, 32}},     {false, true, {0, 32}, {0, 32}},
        {true, false, {0, 32}, {176, 32}},    {true, true, {0, 32}, {400, 136}},
        {true, false, {180, 38}, {356, 38}},  {true, true, {180, 38}, {400, 142}},
        {false, false, {180, 38}, {180, 38}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IlhaModel::sizeFor(c.visivel, c.expandida, c.notch), c.tamanho) << c.visivel << c.expandida;
}

TEST(IlhaModel, NotifiesOnlyOnARealChange)
{
    IlhaModel m;
    QSignalSpy estado(&m, &IlhaModel::estadoChanged);
    QSignalSpy visivel(&m, &IlhaModel::visivelChanged);
    QSignalSpy tamanho(&m, &IlhaModel::tamanhoChanged);
    QSignalSpy notch(&m, &IlhaModel::notchChanged);

    const Atividade a{Atividade::Tipo::procura, "Procurando lixo", 10, 0.5};
    m.setEstado(a);
    m.setEstado(a);
    EXPECT_EQ(estado.count(), 1);
    m.setEstado(Atividade{Atividade::Tipo::procura, "Procurando lixo", 10, 0.75});
    EXPECT_EQ(estado.count(), 2);
    m.setEstado(IlhaModel::Pronto{"Análise pronta", std::nullopt});
    m.setEstado(IlhaModel::Pronto{"Análise pronta", std::nullopt});
    EXPECT_EQ(estado.count(), 3);

    m.setVisivel(true);
    m.setVisivel(true);
    EXPECT_EQ(visivel.count(), 1);
    EXPECT_EQ(tamanho.count(), 1);
    // Hidden, the outline is the notch whatever `expandida` says.
    m.setVisivel(false);
    m.setExpandida(true);
    EXPECT_EQ(tamanho.count(), 2);
    m.setNotch({0, 32});
    EXPECT_EQ(notch.count(), 0);
}

TEST_F(Ilha, WorkShowsTheBarAtTheTopCentreOfTheMainScreen)
{
    ilha().trabalhando(procura());
    EXPECT_TRUE(painel.naTela);
    EXPECT_EQ(painel.frame, QRect(730, 0, 460, 190));
    EXPECT_TRUE(model().visivel());
    EXPECT_FALSE(model().expandida());
    EXPECT_EQ(model().titulo(), "Procurando lixo");
    // No notch here: the bar is 176 × 32 and takes clicks only there.
    EXPECT_EQ(model().tamanho(), QSizeF(176, 32));
    ASSERT_FALSE(painel.cliques.isEmpty());
    EXPECT_EQ(painel.cliques.last(), QRect(142, 0, 176, 32));
    EXPECT_TRUE(ilha().tracking());
}

TEST_F(Ilha, CompletionWithdrawsAfterFourSecondsThenLeavesTheScreen)
{
    ilha().trabalhando(procura());
    ilha().concluir("Análise pronta", 1200);
    EXPECT_TRUE(model().pronto());
    EXPECT_TRUE(model().expandida());
    EXPECT_EQ(painel.cliques.last(), QRect(30, 0, 400, 136));

    relogio.advance(3999);
    EXPECT_TRUE(model().visivel());
    relogio.advance(1);
    EXPECT_FALSE(model().visivel());
    EXPECT_FALSE(model().expandida());
    EXPECT_TRUE(model().pronto()) << "the state stays while the island withdraws";
    EXPECT_TRUE(painel.naTela);
    // Withdrawn into a notch 0 wide: no clicks anywhere.
    EXPECT_TRUE(painel.cliques.last().isEmpty());

    relogio.advance(599);
    EXPECT_TRUE(painel.naTela);
    relogio.advance(1);
    EXPECT_FALSE(painel.naTela);
    EXPECT_FALSE(model().hasState());
    EXPECT_FALSE(ilha().tracking());
    EXPECT_EQ(paineisCriados, 1);

    // The next showing reuses the panel.
    ilha().trabalhando(procura());
    EXPECT_TRUE(painel.naTela);
    EXPECT_EQ(paineisCriados, 1);
}

TEST_F(Ilha, NewWorkWithinFourSecondsCancelsTheHide)
{
    ilha().concluir("Análise pronta", std::nullopt);
    relogio.advance(2000);
    ilha().trabalhando(procura("Procurando duplicados"));
    EXPECT_TRUE(model().expandida()) << "the card stays open until the next look at the pointer";
    relogio.advance(50);
    EXPECT_FALSE(model().expandida());
    relogio.advance(10000);
    EXPECT_TRUE(model().visivel());
    EXPECT_TRUE(model().trabalhando());
    EXPECT_EQ(model().titulo(), "Procurando duplicados");
    EXPECT_TRUE(painel.naTela);
}

TEST_F(Ilha, WorkDuringTheWithdrawalCancelsTheOrderOut)
{
    ilha().concluir("Foram pra Lixeira", 0);
    relogio.advance(4000 + 300);
    ASSERT_FALSE(model().visivel());
    ilha().trabalhando(procura());
    EXPECT_TRUE(model().visivel());
    EXPECT_FALSE(model().expandida());
    relogio.advance(5000);
    EXPECT_TRUE(painel.naTela);
    EXPECT_EQ(painel.recolhido, 0);
    EXPECT_TRUE(model().trabalhando());
    EXPECT_TRUE(ilha().tracking());
}

TEST_F(Ilha, TwoCompletionsHideFourSecondsAfterTheSecond)
{
    ilha().concluir("Análise pronta", 10);
    relogio.advance(2000);
    ilha().concluir("Foram pra Lixeira", 20);
    relogio.advance(2000);
    EXPECT_TRUE(model().visivel());
    EXPECT_EQ(model().valor(), 20);
    relogio.advance(1999);
    EXPECT_TRUE(model().visivel());
    relogio.advance(1);
    EXPECT_FALSE(model().visivel());
}

TEST_F(Ilha, PointerOpensTheCardOnlyWhileWorkRuns)
{
    ilha().trabalhando(procura());
    ponteiro = dentroDaIlha();
    relogio.advance(50);
    EXPECT_TRUE(model().expandida());
    EXPECT_EQ(painel.cliques.last(), QRect(30, 0, 400, 136)) << "the open card takes clicks at once";

    ponteiro = QPoint(5, 900);
    relogio.advance(50);
    EXPECT_FALSE(model().expandida());

    ilha().concluir("Análise pronta", std::nullopt);
    relogio.advance(200);
    EXPECT_TRUE(model().expandida()) << "the completion card stays open with the pointer away";
}

TEST_F(Ilha, RepeatedWorkPlacesThePanelAgainWithOnePoll)
{
    for (int i = 1; i <= 3; ++i)
        ilha().trabalhando({Atividade::Tipo::procura, "Procurando lixo", i * 100, i / 10.0});
    EXPECT_EQ(painel.colocado, 3);
    EXPECT_EQ(relogio.pendingCount(), 1);
    EXPECT_EQ(model().valor(), 300);
    EXPECT_EQ(model().progresso(), 0.3);
}

TEST_F(Ilha, WithoutAScreenTheModelStillFollowsAndTheHideClearsIt)
{
    telas.clear();
    principal.reset();
    ilha().trabalhando(procura());
    EXPECT_TRUE(model().trabalhando());
    EXPECT_TRUE(model().visivel());
    ilha().concluir("Análise pronta", 5);
    EXPECT_TRUE(model().pronto());
    relogio.advance(4600);
    EXPECT_FALSE(model().hasState());
    EXPECT_EQ(paineisCriados, 0);
    EXPECT_FALSE(ilha().tracking());
}

TEST_F(Ilha, NotchedScreenIsPreferredAndItsNotchKept)
{
    const IlhaScreen semNotch{QRect(0, 0, 1920, 1080)};
    const IlhaScreen comNotch{QRect(1920, 0, 1512, 982), 38, QRect(1920, 0, 666, 38), QRect(2766, 0, 666, 38)};
    telas = {semNotch, comNotch};
    principal = semNotch;
    ilha().trabalhando(procura());
    EXPECT_EQ(painel.frame, QRect(1920 + 756 - 230, 0, 460, 190));
    EXPECT_EQ(model().notch(), QSizeF(180, 38));
    EXPECT_EQ(model().tamanho(), QSizeF(356, 38));
    ilha().concluir("Análise pronta", std::nullopt);
    relogio.advance(4600);
    ASSERT_FALSE(painel.naTela);

    // A later showing on a screen without one keeps the measured notch.
    telas = {semNotch};
    ilha().trabalhando(procura());
    EXPECT_EQ(painel.frame, QRect(730, 0, 460, 190));
    EXPECT_EQ(model().notch(), QSizeF(180, 38));
}

TEST_F(Ilha, ClickOnTheIslandBringsTheAppForward)
{
    ilha().trabalhando(procura());
    ilha().abrirApp();
    EXPECT_EQ(trazido, 1);
}
