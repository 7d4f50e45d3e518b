#include "Clock.h"
#include "FirstUseWatch.h"
#include "GuiaAjustes.h"
#include "Haptics.h"
#include "Permissoes.h"
#include "Trash.h"
#include "Words.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <vector>

namespace {

using Pedido = Permissoes::Pedido;
using Estado = Permissoes::EstadoFinder;

// A panel that is only a record: where it stands and whether it still lives.
struct FakePanel : GuiaAjustes::Panel {
    // Counts itself through the fixture's counter, so a test can tell a panel that was destroyed
    // from one that was merely replaced. The counter must outlive the panel.
    explicit FakePanel(QPoint at, int *alive) : position(at), alive(alive) { ++*alive; }
    ~FakePanel() override { --*alive; }
    QSize size() const override { return GuiaAjustes::panelSize; }
    void moveTo(QPoint topLeft) override { position = topLeft; }
    QPoint position;
    int *alive;
};

// The guide on a manual clock, a 1600 × 1000 screen with a 25-point menu
// bar, a settings window that shows up when a test says so, and the
// addresses and contents it was asked to show.
class GuideFixture : public ::testing::Test
{
protected:
    GuideFixture()
    {
        Clock::install(&clock);
        GuiaAjustes::Environment e;
        e.openSettings = [this](const QString &address) { opened.push_back(address); };
        e.locateSettingsWindow = [this]() -> std::optional<QRect> {
            // Counted before the comparison, so the first lookup is attempt 1 and a start value of
            // 1 finds the window at once.
            ++attemptsMade;
            if (settingsWindow && attemptsMade >= settingsWindowFromAttempt)
                return settingsWindow;
            return std::nullopt;
        };
        e.mainScreen = [] {
            return std::optional(GuiaAjustes::Screen{QRect(0, 0, 1600, 1000), QRect(0, 25, 1600, 975)});
        };
        // Keeps the content in order of showing and places the panel at the corner the guide
        // chose, so tests can compare both without a real window.
        e.makePanel = [this](const GuiaAjustes::Conteudo &c, QRect frame) {
            shown.push_back(c);
            return std::unique_ptr<GuiaAjustes::Panel>(std::make_unique<FakePanel>(frame.topLeft(), &panelsAlive));
        };
        guide().install(std::move(e));
        Permissoes::shared().setBringToFront([this] { ++broughtToFront; });
    }
    ~GuideFixture() override
    {
        // The panel goes first, while the counter it decrements and the environment that made it
        // still exist. The callbacks capture this fixture and the objects holding them outlive it,
        // so they are emptied here. The clock is detached before the member itself is destroyed,
        // which happens after this body.
        guide().closePanel();
        guide().install({});
        Permissoes::shared().reset();
        Permissoes::shared().setBringToFront({});
        Permissoes::setFinderOverride(std::nullopt);
        Clock::install(nullptr);
    }

    static GuiaAjustes &guide() { return GuiaAjustes::shared(); }
    static Permissoes &broker() { return Permissoes::shared(); }
    // The cast holds because the installed factory makes nothing but FakePanel. With no panel up,
    // null stays null.
    FakePanel *panel() const { return static_cast<FakePanel *>(guide().painel()); }

    // Asks the broker and keeps every answer it gives.
    std::vector<bool> *ask(const Pedido &request)
    {
        // One vector per request: empty means still waiting, and a second entry would betray a
        // caller answered twice.
        answers.emplace_back();
        std::vector<bool> *mine = &answers.back();
        broker().perguntar(request, [mine](bool granted) { mine->push_back(granted); });
        return mine;
    }

    ManualClock clock;
    std::vector<QString> opened;
    std::vector<GuiaAjustes::Conteudo> shown;
    std::optional<QRect> settingsWindow;
    int settingsWindowFromAttempt = 1;
    int attemptsMade = 0;
    int panelsAlive = 0;
    int broughtToFront = 0;
    // A list, because callbacks and tests keep pointers to its elements. A vector could move them
    // when a later request is added.
    std::list<std::vector<bool>> answers;
};

const QString prefix = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");

} // namespace

TEST(GuiaAjustesPlacement, FirstPlaceAndDocking)
{
    const QSize size = GuiaAjustes::panelSize;
    const QRect screen(0, 0, 1600, 1000);
    // The visible area starts below the menu bar. It does not clamp the last check below, where a
    // screen top of -300 gives y = -300 + 100 + 70 = -130.
    const QRect visible(0, 25, 1600, 975);
    // The result is (1212, 437): 28 points stay free to the right of the 360-point panel, and 975
    // / 2 is integer division, giving 487.
    EXPECT_EQ(GuiaAjustes::firstPlace(visible, size), QPoint(1600 - 360 - 28, 25 + 975 / 2 - 75));

    struct Case {
        const char *name;
        QRect window;
        QPoint expected;
    };
    // The window's right edge here is x + width, not QRect::right(), which is one less. A window
    // at 200 that is 1024 wide ends at 1224, so the panel starts at 1240 and ends exactly at 1600.
    // One point wider would end at 1601, so the panel goes inside instead: 1225 - 360 - 16 = 849.
    // The top is 70 points below the window's top.
    const Case cases[] = {
        {"room on the right: beside, 16 points off", QRect(200, 100, 700, 500), QPoint(916, 170)},
        {"exactly fits", QRect(200, 100, 1024, 500), QPoint(1240, 170)},
        {"one point too wide: over the window's right part", QRect(200, 100, 1025, 500), QPoint(849, 170)},
        {"at the right edge", QRect(900, 40, 700, 600), QPoint(1600 - 360 - 16, 110)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GuiaAjustes::dockPosition(c.window, screen, visible, size), c.expected) << c.name;

    // The window's top is measured from the top of the main screen.
    EXPECT_EQ(GuiaAjustes::dockPosition(QRect(200, 100, 700, 500), QRect(0, -300, 1600, 1000), visible, size),
              QPoint(916, -130));
}

TEST_F(GuideFixture, ShowsThePanelByTheRightEdgeAndOpensThePane)
{
    // The last two arguments are the actions of the main button and the back button, both empty
    // here. No settings window is set, so the panel keeps its first place.
    guide().mostrar("Privacy_Automation", {"T", "S", "", std::nullopt, false}, {}, {});
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->position, QPoint(1600 - 360 - 28, 25 + 975 / 2 - 75));
    EXPECT_EQ(opened, std::vector<QString>{prefix + "Privacy_Automation"});
}

TEST_F(GuideFixture, DocksWhenTheSettingsWindowShowsWithinTwelveAttempts)
{
    struct Case {
        int appearsAt;
        bool docks;
    };
    // Twelve is the last attempt that still docks, so 12 and 13 stand on either side of the limit.
    for (const Case c : {Case{1, true}, Case{9, true}, Case{12, true}, Case{13, false}}) {
        // The rounds share one fixture, so the count must start again or the window would show up
        // too early in the next round.
        attemptsMade = 0;
        settingsWindow = QRect(200, 100, 700, 500);
        settingsWindowFromAttempt = c.appearsAt;
        guide().mostrar("Privacy_AllFiles", {"T", "S", "", std::nullopt, false}, {}, {});
        // Long enough for all twelve lookups to run out in the case that never docks.
        clock.advance(5000);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->position == QPoint(916, 170), c.docks) << "window from attempt " << c.appearsAt;
        // Looking stops at the first hit, so 9 stays 9, and it gives up after twelve, so 13
        // becomes 12.
        EXPECT_EQ(attemptsMade, std::min(c.appearsAt, 12));
        // No timer is left, whether the window was found or the guide gave up.
        EXPECT_EQ(clock.pendingCount(), 0);
        guide().closePanel();
    }
}

TEST_F(GuideFixture, ANewPanelReplacesTheOldWithoutItsActions)
{
    int oldButton = 0, oldBack = 0, newButton = 0;
    guide().mostrar("Privacy_AppBundles", {"A", "a", "", "Pronto", true}, [&] { ++oldButton; }, [&] { ++oldBack; });
    guide().mostrar("Privacy_AllFiles", {"B", "b", "", "Pronto", false}, [&] { ++newButton; }, {});
    EXPECT_EQ(panelsAlive, 1);
    // Being replaced is not a press: neither action of the old guide may run.
    EXPECT_EQ(oldButton + oldBack, 0);
    guide().pressButton();
    EXPECT_EQ(newButton, 1);
    EXPECT_EQ(oldButton, 0);
    EXPECT_EQ(panelsAlive, 0);
}

TEST_F(GuideFixture, AButtonClosesThePanelBeforeItsActionRuns)
{
    bool panelGoneFirst = false;
    guide().mostrar("Privacy_AppBundles", {"A", "a", "", "Pronto", true}, {}, [&] {
        // Read inside the action, since the order of closing and calling can't be seen afterwards.
        panelGoneFirst = guide().painel() == nullptr;
        // The action opens a guide of its own. If the old panel were closed after the action, that
        // closing would take the new one with it and no panel would be left alive.
        guide().mostrar("Privacy_AppBundles", {"B", "b", "", std::nullopt, false}, {}, {});
    });
    guide().pressBack();
    EXPECT_TRUE(panelGoneFirst);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().titulo, "B");
    EXPECT_EQ(panelsAlive, 1);
}

TEST_F(GuideFixture, ASecondRequestAnswersTheFirstNo)
{
    auto *first = ask(Pedido::finder(false));
    EXPECT_TRUE(first->empty());
    // There is room for one caller at a time. The earlier one gets its no during this call, so it
    // is never left without an answer.
    auto *second = ask(Pedido::gerenciarApps("Exemplo", false));
    EXPECT_EQ(*first, std::vector<bool>{false});
    EXPECT_TRUE(second->empty());
    EXPECT_EQ(broker().pedido(), Pedido::gerenciarApps("Exemplo", false));
}

TEST_F(GuideFixture, AnAnswerReachesTheCallerOnceAndHidesTheRequest)
{
    auto *answer = ask(Pedido::finder(false));
    broker().responder(true);
    // Nobody is waiting any more, so this second answer must change nothing.
    broker().responder(false);
    EXPECT_EQ(*answer, std::vector<bool>{true});
    EXPECT_FALSE(broker().pedido().has_value());
    EXPECT_FALSE(broker().waiting());
}

TEST_F(GuideFixture, OpeningTheSettingsKeepsTheCallerWaitingBehindTheGuide)
{
    struct Case {
        Pedido request;
        QString pane;
        GuiaAjustes::Conteudo content;
    };
    const Case cases[] = {
        {Pedido::gerenciarApps("Exemplo", false), "Privacy_AppBundles",
         {Words::local("Liga a minha chavinha"), Words::local("Não tô na lista? Me arrasta pra lá."), "", "Pronto", false}},
        {Pedido::finder(true), "Privacy_Automation",
         {Words::local("Liga o Finder embaixo de mim"), Words::local("Abre o Varrelo na lista e liga a chavinha do Finder."),
          Words::local("Eu percebo sozinho quando liberar."), std::nullopt, false}},
    };
    for (const Case &c : cases) {
        // The records are shared between the cases and would otherwise still hold the previous
        // pane and content.
        opened.clear();
        shown.clear();
        auto *answer = ask(c.request);
        broker().abrirAjustes();
        EXPECT_FALSE(broker().pedido().has_value());
        // The request is no longer on show but its caller is still owed an answer. The clock
        // stands still in this test, so the Finder watch gets no tick that could give one.
        EXPECT_TRUE(broker().waiting());
        EXPECT_TRUE(answer->empty());
        EXPECT_EQ(opened, std::vector<QString>{prefix + c.pane});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.content) << c.pane.toStdString();
        // Settles this caller, so the next case starts with nobody waiting.
        broker().responder(false);
    }
}

TEST_F(GuideFixture, TheGuidesButtonsAnswer)
{
    auto *apps = ask(Pedido::gerenciarApps("Exemplo", false));
    broker().abrirAjustes();
    guide().pressButton();
    EXPECT_EQ(*apps, std::vector<bool>{true});

    // The main button answered yes above; the back button answers no. The clock is not advanced,
    // so the answer can only come from the press.
    auto *finder = ask(Pedido::finder(true));
    broker().abrirAjustes();
    guide().pressBack();
    EXPECT_EQ(*finder, std::vector<bool>{false});
    // One for each press: both buttons bring the application back to the front.
    EXPECT_EQ(broughtToFront, 2);
    EXPECT_EQ(panelsAlive, 0);
}

TEST_F(GuideFixture, GrantingFinderInTheSettingsAnswersYesWithinATick)
{
    Permissoes::setFinderOverride(Estado::negado);
    auto *answer = ask(Pedido::finder(true));
    broker().abrirAjustes();
    // Several ticks with the permission still denied must leave the caller waiting rather than
    // answer no.
    clock.advance(3000);
    EXPECT_TRUE(answer->empty());
    Permissoes::setFinderOverride(Estado::liberado);
    clock.advance(1000);
    EXPECT_EQ(*answer, std::vector<bool>{true});
    EXPECT_EQ(panelsAlive, 0);
    EXPECT_EQ(broughtToFront, 1);
    // The watch ends with its answer and leaves no timer behind.
    EXPECT_EQ(clock.pendingCount(), 0);
}

// The demo's Finder guide watches the permission the demo plays, not this
// desktop's (granted): it stays until that permission changes.
TEST_F(GuideFixture, TheDemosGuideStaysUntilTheDemosPermissionChanges)
{
    // The desktop already counts as granted, so a guide watching the wrong source would close
    // during the five seconds below.
    Permissoes::setFinderOverride(Estado::liberado);
    broker().demo({"varrelo", "--demo-permissao", "finder-negado"});
    ASSERT_EQ(broker().pedido(), Pedido::finder(true));
    broker().abrirAjustes();
    clock.advance(5000);
    EXPECT_NE(panel(), nullptr);
    EXPECT_TRUE(broker().waiting());
    // Only the demo's state changes here, so the closing that follows must come from it.
    broker().setDemoFinder(Estado::liberado);
    clock.advance(1000);
    EXPECT_EQ(panelsAlive, 0);
    EXPECT_FALSE(broker().waiting());
    EXPECT_EQ(broughtToFront, 1);

    // A request of the application's own after the demo reads the desktop's.
    Permissoes::setFinderOverride(Estado::negado);
    // The demo's state stays denied to the end, so the yes below can only come from the desktop's
    // override.
    broker().setDemoFinder(Estado::negado);
    auto *answer = ask(Pedido::finder(true));
    broker().abrirAjustes();
    Permissoes::setFinderOverride(Estado::liberado);
    clock.advance(1000);
    EXPECT_EQ(*answer, std::vector<bool>{true});
}

TEST_F(GuideFixture, TheFinderWatchStopsWhenItsPanelIsGone)
{
    Permissoes::setFinderOverride(Estado::pendente);
    ask(Pedido::finder(true));
    broker().abrirAjustes();
    clock.advance(1000);
    // Closed directly, without either button, so the watch has to find out for itself. The second
    // after it gives the watch the tick in which it stops.
    guide().closePanel();
    clock.advance(1000);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// The watch of a Finder guide belongs to its request: a grant after another
// request came must not answer that other caller.
TEST_F(GuideFixture, TheFinderWatchNeverAnswersALaterRequest)
{
    Permissoes::setFinderOverride(Estado::negado);
    auto *finder = ask(Pedido::finder(true));
    broker().abrirAjustes();
    // Asking again answers the Finder caller no, and from here its watch has nobody left to
    // answer.
    auto *apps = ask(Pedido::gerenciarApps("Exemplo", false));
    EXPECT_EQ(*finder, std::vector<bool>{false});
    broker().abrirAjustes();
    Permissoes::setFinderOverride(Estado::liberado);
    clock.advance(5000);
    EXPECT_TRUE(apps->empty());
    EXPECT_NE(panel(), nullptr);
    // The apps request is still intact after the Finder grant and takes its yes from its own
    // button.
    guide().pressButton();
    EXPECT_EQ(*apps, std::vector<bool>{true});
}

// Another caller's guide taking the panel's place answers the request whose
// panel it was, which would otherwise wait for ever.
TEST_F(GuideFixture, AGuideReplacedByAnotherCallerAnswersNo)
{
    auto *apps = ask(Pedido::gerenciarApps("Exemplo", false));
    broker().abrirAjustes();
    // Goes straight to the guide, past the broker, as another part of the application would.
    guide().mostrar("Privacy_AllFiles", {"Outro", "guia", "", "Pronto", false}, {}, {});
    EXPECT_EQ(*apps, std::vector<bool>{false});
    EXPECT_FALSE(broker().waiting());

    // The broker's own next guide does not count as another caller's.
    auto *finder = ask(Pedido::finder(true));
    broker().abrirAjustes();
    auto *later = ask(Pedido::gerenciarApps("Exemplo", false));
    EXPECT_EQ(*finder, std::vector<bool>{false});
    // This guide takes over from the Finder one, whose caller already has its no. The replacement
    // must not be taken for an answer to the new request.
    broker().abrirAjustes();
    EXPECT_TRUE(later->empty());
    EXPECT_TRUE(broker().waiting());
}

TEST(PermissoesDemo, LaunchArguments)
{
    struct Case {
        QStringList arguments;
        std::optional<Pedido> request;
    };
    // Only the word after the first flag counts. With no word there is no request, while an
    // unknown word, even another option such as --abrir, falls back to the plain Finder request.
    const Case cases[] = {
        {{"varrelo"}, std::nullopt},
        {{"varrelo", "--demo-permissao"}, std::nullopt},
        {{"varrelo", "--demo-permissao", "finder-negado"}, Pedido::finder(true)},
        {{"varrelo", "--demo-permissao", "apps"}, Pedido::gerenciarApps("Exemplo", false)},
        {{"varrelo", "--demo-permissao", "outra"}, Pedido::finder(false)},
        {{"varrelo", "--demo-permissao", "--abrir", "cleanup"}, Pedido::finder(false)},
        {{"varrelo", "--demo-permissao", "apps", "--demo-permissao", "finder-negado"},
         Pedido::gerenciarApps("Exemplo", false)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Permissoes::demoRequest(c.arguments), c.request) << c.arguments.join(' ').toStdString();
}

TEST(PermissoesFinderProbe, StatusAndThisDesktop)
{
    // Of these codes, 0 alone means granted and -1743 alone means denied. The others stay pending,
    // so they are not taken for a refusal.
    EXPECT_EQ(Permissoes::finderStateOf(0), Estado::liberado);
    EXPECT_EQ(Permissoes::finderStateOf(-1743), Estado::negado);
    EXPECT_EQ(Permissoes::finderStateOf(-600), Estado::pendente);
    EXPECT_EQ(Permissoes::finderStateOf(-1744), Estado::pendente);
    // Read without an override, so it depends on the guide fixture having cleared its own.
    EXPECT_EQ(Permissoes::finder(), Estado::liberado);
}

namespace {

// The first-use watch on a manual clock, with the access probe in the
// test's hands.
class FirstUseWatchTest : public ::testing::Test
{
protected:
    FirstUseWatchTest()
    {
        Clock::install(&clock);
        Trash::setFullDiskAccessOverride(false);
        // The log is shared by the process, so it is emptied for the counts to start from zero.
        Haptics::clearLog();
    }
    ~FirstUseWatchTest() override
    {
        Trash::setFullDiskAccessOverride(std::nullopt);
        Clock::install(nullptr);
    }

    // A watch started while the application is active (or not), with
    // motion as asked.
    std::unique_ptr<FirstUseWatch> started(bool active = true, bool reduce = false)
    {
        auto w = std::make_unique<FirstUseWatch>();
        // Both settings go in before start, so that the first interval is already the right one:
        // 1500 when active, 4000 when not.
        w->setAtivo(active);
        w->setReduce(reduce);
        w->start();
        return w;
    }

    static void grant() { Trash::setFullDiskAccessOverride(true); }

    ManualClock clock;
};

} // namespace

TEST_F(FirstUseWatchTest, AlreadyGrantedShowsGrantedWithoutTheHaptic)
{
    // Granted before the watch starts, so it is known without the clock moving. Nothing changes
    // while watching, hence no haptic and no timer.
    grant();
    auto w = started();
    EXPECT_TRUE(w->liberado());
    clock.advance(10000);
    EXPECT_TRUE(Haptics::log().empty());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(FirstUseWatchTest, TheFirstCheckComesOneIntervalAfterShowing)
{
    struct Case {
        bool active;
        qint64 interval;
    };
    for (const Case c : {Case{true, 1500}, Case{false, 4000}}) {
        Trash::setFullDiskAccessOverride(false);
        Haptics::clearLog();
        auto w = started(c.active);
        // Granted only after the start, so the check made on starting has already seen it denied.
        grant();
        clock.advance(c.interval - 1);
        EXPECT_FALSE(w->liberado()) << c.interval;
        clock.advance(1);
        EXPECT_TRUE(w->liberado()) << c.interval;
        // More time after the grant must not repeat the haptic: the log holds exactly one.
        clock.advance(10000);
        EXPECT_EQ(Haptics::log(), std::vector{Haptics::Pattern::Alignment});
    }
}

TEST_F(FirstUseWatchTest, ComingBackRestartsTheWatchAtTheShortInterval)
{
    auto w = started(false);
    clock.advance(4000 * 3);
    EXPECT_FALSE(w->liberado());
    // The inactive checks fall every 4000, so at 15000 the next is due at 16000.
    clock.advance(3000);
    grant();
    w->setAtivo(true);
    // Now at 16499, past the 16000 of the old schedule. Still not granted means that check was
    // dropped and a fresh 1500 began on coming back, ending at 16500.
    clock.advance(1499);
    EXPECT_FALSE(w->liberado());
    clock.advance(1);
    EXPECT_TRUE(w->liberado());
    EXPECT_EQ(Haptics::log().size(), 1u);
}

// This system's settings have no switch to show being turned on: the
// drawn one stays still while the watch waits, and the window rests.
TEST_F(FirstUseWatchTest, NoSwitchFlipsWhereTheSettingsHaveNone)
{
    // Started active and without reduced motion, so a switch that stays still is not owed to
    // either setting.
    auto w = started();
    QSignalSpy flips(w.get(), &FirstUseWatch::chaveChanged);
    clock.advance(10000);
    EXPECT_EQ(flips.count(), 0);
    EXPECT_FALSE(w->chave());
}
