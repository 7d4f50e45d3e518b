/*
 * Drives the shared island controller without a window or real time. The fixture hands it
 * callbacks that read the fixture's own fields, so a test changes `screens`, `mainScreen` or
 * `pointer` and then advances a manual clock. What the controller did is read from two places: the
 * model it publishes and a log filled in by the fake panel. The first two tests take the model
 * alone and check its sizes and its change signals. The controller is a singleton, so the clock
 * and callbacks go in before a test and come out after it.
 */
#include "Clock.h"
#include "IlhaController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The panel as the controller sees it: where it was put and what it was told.
struct FakePanel : IlhaPanel
{
    // Kept apart from the panel because the controller receives the panel as a `unique_ptr`; a
    // test can read the counts whatever becomes of the panel.
    struct Log
    {
        int placed = 0;
        int collapsed = 0;
        int prepared = 0;
        bool onScreen = false;
        QRect frame;
        QList<QRect> clickBoxes;
    };
    explicit FakePanel(Log *r) : log(r) {}
    void place(const QRect &frame) override
    {
        ++log->placed;
        log->onScreen = true;
        log->frame = frame;
    }
    void collapse() override
    {
        ++log->collapsed;
        log->onScreen = false;
    }
    void acceptClicksIn(const QRect &box) override { log->clickBoxes.append(box); }
    void prepare() override { ++log->prepared; }
    Log *log;
};

// Half of 1920 less half of the 460 wide panel, 960 − 230, is the x of 730 expected in the tests
// below.
const QRect kScreen(0, 0, 1920, 1080);

class Island : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        install();
    }
    void TearDown() override
    {
        // The controller outlives the fixture while its callbacks capture `this`, and the clock is
        // a fixture member, so both are replaced before those fields are gone.
        island().install({});
        Clock::install(nullptr);
    }

    void install()
    {
        IlhaEnvironment a;
        a.screens = [this] { return screens; };
        a.mainScreen = [this] { return mainScreen; };
        a.pointer = [this] { return pointer; };
        a.makePanel = [this](IlhaController *) {
            ++panelsMade;
            return std::make_unique<FakePanel>(&panelLog);
        };
        a.raiseApp = [this] { ++broughtForward; };
        island().install(std::move(a));
    }

    static IlhaController &island() { return IlhaController::shared(); }
    const IlhaModel &model() const { return *IlhaController::shared().model(); }
    // `box()` is relative to the panel, while the pointer is in desktop coordinates, so the box is
    // shifted by the panel's corner first. For the bar on `kScreen`, 730 + 142 puts the box at x
    // 872, and its centre is (959, 15).
    QPoint insideIsland() const { return island().box().translated(island().frame().topLeft()).center(); }

    static Atividade search(const QString &title = QStringLiteral("Procurando lixo"))
    {
        return {Atividade::Tipo::procura, title, std::nullopt, std::nullopt};
    }

    ManualClock clock;
    QList<IlhaScreen> screens{IlhaScreen{kScreen}};
    std::optional<IlhaScreen> mainScreen = IlhaScreen{kScreen};
    FakePanel::Log panelLog;
    int panelsMade = 0;
    int broughtForward = 0;
    QPoint pointer{5, 900};
};

} // namespace

TEST(IlhaModel, OutlineByState)
{
    struct Case {
        bool visible;
        bool expanded;
        QSizeF notch;
        QSizeF size;
    };
    // Hidden gives the notch itself, even with `expanded` set. The bar adds 176 to the notch's
    // width and keeps its height: 180 + 176 = 356. The card is 400 wide and 104 taller than the
    // notch: 32 + 104 = 136 and 38 + 104 = 142.
    const Case cases[] = {
        {false, false, {0, 32}, {0, 32}},     {false, true, {0, 32}, {0, 32}},
        {true, false, {0, 32}, {176, 32}},    {true, true, {0, 32}, {400, 136}},
        {true, false, {180, 38}, {356, 38}},  {true, true, {180, 38}, {400, 142}},
        {false, false, {180, 38}, {180, 38}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IlhaModel::sizeFor(c.visible, c.expanded, c.notch), c.size) << c.visible << c.expanded;
}

TEST(IlhaModel, NotifiesOnlyOnARealChange)
{
    IlhaModel m;
    QSignalSpy state(&m, &IlhaModel::estadoChanged);
    QSignalSpy visible(&m, &IlhaModel::visivelChanged);
    QSignalSpy size(&m, &IlhaModel::tamanhoChanged);
    QSignalSpy notch(&m, &IlhaModel::notchChanged);

    const Atividade a{Atividade::Tipo::procura, "Procurando lixo", 10, 0.5};
    m.setEstado(a);
    m.setEstado(a);
    EXPECT_EQ(state.count(), 1);
    // Only the progress moves, from 0.5 to 0.75, and that is enough to count as a new state.
    m.setEstado(Atividade{Atividade::Tipo::procura, "Procurando lixo", 10, 0.75});
    EXPECT_EQ(state.count(), 2);
    m.setEstado(IlhaModel::Pronto{"Análise pronta", std::nullopt, {}});
    m.setEstado(IlhaModel::Pronto{"Análise pronta", std::nullopt, {}});
    EXPECT_EQ(state.count(), 3);

    m.setVisivel(true);
    m.setVisivel(true);
    EXPECT_EQ(visible.count(), 1);
    EXPECT_EQ(size.count(), 1);
    // Hidden, the outline is the notch whatever `expandida` says.
    m.setVisivel(false);
    m.setExpandida(true);
    EXPECT_EQ(size.count(), 2);
    // {0, 32} is the value a new model already holds, so setting it is no change.
    m.setNotch({0, 32});
    EXPECT_EQ(notch.count(), 0);
}

TEST_F(Island, WorkShowsTheBarAtTheTopCentreOfTheMainScreen)
{
    island().trabalhando(search());
    EXPECT_TRUE(panelLog.onScreen);
    EXPECT_EQ(panelLog.frame, QRect(730, 0, 460, 190));
    EXPECT_TRUE(model().visivel());
    EXPECT_FALSE(model().expandida());
    EXPECT_EQ(model().titulo(), "Procurando lixo");
    // No notch here: the bar is 176 × 32 and takes clicks only there.
    EXPECT_EQ(model().tamanho(), QSizeF(176, 32));
    ASSERT_FALSE(panelLog.clickBoxes.isEmpty());
    // Click boxes are in panel coordinates, centred in the 460 wide panel: (460 − 176) / 2 = 142
    // for the bar, (460 − 400) / 2 = 30 for the card.
    EXPECT_EQ(panelLog.clickBoxes.last(), QRect(142, 0, 176, 32));
    EXPECT_TRUE(island().tracking());
}

TEST_F(Island, CompletionWithdrawsAfterFourSecondsThenLeavesTheScreen)
{
    island().trabalhando(search());
    island().concluir("Análise pronta", 1200);
    EXPECT_TRUE(model().pronto());
    EXPECT_TRUE(model().expandida());
    EXPECT_EQ(panelLog.clickBoxes.last(), QRect(30, 0, 400, 136));

    // Stopping one millisecond short and then taking the last one pins the hide to exactly 4000
    // ms. A second stage of 600 ms follows, during which the panel and the state remain.
    clock.advance(3999);
    EXPECT_TRUE(model().visivel());
    clock.advance(1);
    EXPECT_FALSE(model().visivel());
    EXPECT_FALSE(model().expandida());
    EXPECT_TRUE(model().pronto()) << "the state stays while the island withdraws";
    EXPECT_TRUE(panelLog.onScreen);
    // Withdrawn into a notch 0 wide: no clicks anywhere.
    EXPECT_TRUE(panelLog.clickBoxes.last().isEmpty());

    clock.advance(599);
    EXPECT_TRUE(panelLog.onScreen);
    clock.advance(1);
    EXPECT_FALSE(panelLog.onScreen);
    EXPECT_FALSE(model().hasState());
    EXPECT_FALSE(island().tracking());
    EXPECT_EQ(panelsMade, 1);

    // The next showing reuses the panel.
    island().trabalhando(search());
    EXPECT_TRUE(panelLog.onScreen);
    EXPECT_EQ(panelsMade, 1);
}

TEST_F(Island, NewWorkWithinFourSecondsCancelsTheHide)
{
    island().concluir("Análise pronta", std::nullopt);
    clock.advance(2000);
    island().trabalhando(search("Procurando duplicados"));
    EXPECT_TRUE(model().expandida()) << "the card stays open until the next look at the pointer";
    clock.advance(50);
    EXPECT_FALSE(model().expandida());
    // Well past 4000 + 600 ms: a hide left over from the completion would have cleared the state
    // by now.
    clock.advance(10000);
    EXPECT_TRUE(model().visivel());
    EXPECT_TRUE(model().trabalhando());
    EXPECT_EQ(model().titulo(), "Procurando duplicados");
    EXPECT_TRUE(panelLog.onScreen);
}

TEST_F(Island, WorkDuringTheWithdrawalCancelsTheOrderOut)
{
    island().concluir("Foram pra Lixeira", 0);
    // Stops halfway through the 600 ms withdrawal, when the model is already hidden but the panel
    // is still on the screen.
    clock.advance(4000 + 300);
    ASSERT_FALSE(model().visivel());
    island().trabalhando(search());
    EXPECT_TRUE(model().visivel());
    EXPECT_FALSE(model().expandida());
    clock.advance(5000);
    EXPECT_TRUE(panelLog.onScreen);
    EXPECT_EQ(panelLog.collapsed, 0);
    EXPECT_TRUE(model().trabalhando());
    EXPECT_TRUE(island().tracking());
}

TEST_F(Island, TwoCompletionsHideFourSecondsAfterTheSecond)
{
    island().concluir("Análise pronta", 10);
    clock.advance(2000);
    island().concluir("Foram pra Lixeira", 20);
    // At 4000 ms the first completion's hide would be due, yet the island must still be visible.
    // The second completion came at 2000, so its hide falls at 6000: visible at 5999, gone one
    // millisecond later.
    clock.advance(2000);
    EXPECT_TRUE(model().visivel());
    EXPECT_EQ(model().valor(), 20);
    clock.advance(1999);
    EXPECT_TRUE(model().visivel());
    clock.advance(1);
    EXPECT_FALSE(model().visivel());
}

TEST_F(Island, PointerOpensTheCardOnlyWhileWorkRuns)
{
    island().trabalhando(search());
    pointer = insideIsland();
    // The controller looks at the pointer every 50 ms, so moving it changes nothing until the
    // clock passes the next look.
    clock.advance(50);
    EXPECT_TRUE(model().expandida());
    EXPECT_EQ(panelLog.clickBoxes.last(), QRect(30, 0, 400, 136)) << "the open card takes clicks at once";

    pointer = QPoint(5, 900);
    clock.advance(50);
    EXPECT_FALSE(model().expandida());

    island().concluir("Análise pronta", std::nullopt);
    clock.advance(200);
    EXPECT_TRUE(model().expandida()) << "the completion card stays open with the pointer away";
}

TEST_F(Island, RepeatedWorkPlacesThePanelAgainWithOnePoll)
{
    for (int i = 1; i <= 3; ++i)
        island().trabalhando({Atividade::Tipo::procura, "Procurando lixo", i * 100, i / 10.0});
    EXPECT_EQ(panelLog.placed, 3);
    // One pending timer after three calls: the pointer poll is not started again while it runs.
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(model().valor(), 300);
    EXPECT_EQ(model().progresso(), 0.3);
}

TEST_F(Island, WithoutAScreenTheModelStillFollowsAndTheHideClearsIt)
{
    screens.clear();
    mainScreen.reset();
    island().trabalhando(search());
    EXPECT_TRUE(model().trabalhando());
    EXPECT_TRUE(model().visivel());
    island().concluir("Análise pronta", 5);
    EXPECT_TRUE(model().pronto());
    // 4000 ms to hide plus 600 ms to clear the state, the same as with a panel.
    clock.advance(4600);
    EXPECT_FALSE(model().hasState());
    EXPECT_EQ(panelsMade, 0);
    EXPECT_FALSE(island().tracking());
}

TEST_F(Island, NotchedScreenIsPreferredAndItsNotchKept)
{
    const IlhaScreen plain{QRect(0, 0, 1920, 1080)};
    // The notch's width is the gap between the two areas beside it: the left one ends at 1920 +
    // 666 = 2586 and the right one starts at 2766, which leaves 180.
    const IlhaScreen notched{QRect(1920, 0, 1512, 982), 38, QRect(1920, 0, 666, 38), QRect(2766, 0, 666, 38)};
    screens = {plain, notched};
    mainScreen = plain;
    island().trabalhando(search());
    EXPECT_EQ(panelLog.frame, QRect(1920 + 756 - 230, 0, 460, 190));
    EXPECT_EQ(model().notch(), QSizeF(180, 38));
    EXPECT_EQ(model().tamanho(), QSizeF(356, 38));
    island().concluir("Análise pronta", std::nullopt);
    clock.advance(4600);
    ASSERT_FALSE(panelLog.onScreen);

    // A later showing on a screen without one keeps the measured notch.
    screens = {plain};
    island().trabalhando(search());
    EXPECT_EQ(panelLog.frame, QRect(730, 0, 460, 190));
    EXPECT_EQ(model().notch(), QSizeF(180, 38));
}

TEST_F(Island, PreparingMakesThePanelAheadWithoutShowingIt)
{
    island().prepare();
    // The second call finds the panel already made, so both counts below stay at one.
    island().prepare();
    EXPECT_EQ(panelsMade, 1);
    EXPECT_EQ(panelLog.prepared, 1);
    EXPECT_EQ(panelLog.placed, 0);
    EXPECT_FALSE(model().visivel());
    EXPECT_FALSE(island().tracking());

    island().trabalhando(search());
    EXPECT_EQ(panelsMade, 1) << "the first showing uses the panel made ahead";
    EXPECT_TRUE(panelLog.onScreen);
    island().prepare();
    EXPECT_EQ(panelLog.prepared, 1) << "a panel already made is not drawn out of sight again";
}

TEST_F(Island, WithoutAScreenNothingIsPrepared)
{
    screens.clear();
    mainScreen.reset();
    island().prepare();
    EXPECT_EQ(panelsMade, 0);
}

TEST_F(Island, ClickOnTheIslandBringsTheAppForward)
{
    island().trabalhando(search());
    island().abrirApp();
    EXPECT_EQ(broughtForward, 1);
}
