/*
 * Drives a RootController directly, with no window, and checks the state the interface reads from
 * it. Setting or clearing the activity decides the busy flag, the mascot's mood and whether the
 * page change animates; number positions and the palette toggle decide the selected page and the
 * palette's state. Each controller is built after a TempHome, so it is also destroyed before it.
 */
#include "Clock.h"
#include "KeyCaps.h"
#include "RootController.h"
#include "TempHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

Atividade activity(Atividade::Tipo kind, const char *title = "x")
{
    return {kind, QString::fromUtf8(title), std::nullopt, std::nullopt};
}

} // namespace

TEST(RootActivity, BusyFlagAndMascotMoodFollowTheKind)
{
    TempHome home;
    RootController root({"varrelo"}, true);
    EXPECT_FALSE(root.trabalhando());
    EXPECT_EQ(root.humorMascote(), Mascot::Humor::Normal);

    struct Case {
        Atividade::Tipo kind;
        Mascot::Humor mood;
    };
    // Cleaning and emptying the trash share one mood, so the kind number checked below is what
    // tells them apart.
    const Case cases[] = {{Atividade::Tipo::procura, Mascot::Humor::Trabalhando},
                          {Atividade::Tipo::limpeza, Mascot::Humor::Comendo},
                          {Atividade::Tipo::lixeira, Mascot::Humor::Comendo}};
    for (const Case &c : cases) {
        root.setAtividade(activity(c.kind));
        EXPECT_TRUE(root.trabalhando());
        EXPECT_EQ(root.humorMascote(), c.mood);
        EXPECT_EQ(root.activityKind(), int(c.kind));
    }
    root.setAtividade(std::nullopt);
    EXPECT_FALSE(root.trabalhando());
    EXPECT_EQ(root.humorMascote(), Mascot::Humor::Normal);
    // With no activity the kind reads -1 rather than any of the kinds set above.
    EXPECT_EQ(root.activityKind(), -1);
}

TEST(RootActivity, PageAnimatesForAChangeOfKindUntilTheTurnEnds)
{
    TempHome home;
    ManualClock clock;
    Clock::install(&clock);
    {
        // The inner block destroys the controller while the manual clock is still installed and
        // alive; the clock is uninstalled only afterwards.
        RootController root({"varrelo"}, true);
        QSignalSpy spy(&root, &RootController::pageAnimatedChanged);

        root.setAtividade(activity(Atividade::Tipo::procura, "Procurando lixo"));
        EXPECT_TRUE(root.pageAnimated()) << "none to searching";
        // Advancing by zero moves no time but runs what is already due, which stands in for the
        // end of the turn.
        clock.advance(0);
        EXPECT_FALSE(root.pageAnimated());

        root.setAtividade(activity(Atividade::Tipo::procura, "Procurando duplicados"));
        EXPECT_FALSE(root.pageAnimated()) << "same kind, other work";

        root.setAtividade(activity(Atividade::Tipo::limpeza));
        EXPECT_TRUE(root.pageAnimated());
        // Clearing the activity in the same turn is a second change of kind, but the flag is
        // already true.
        root.setAtividade(std::nullopt);
        EXPECT_TRUE(root.pageAnimated());
        clock.advance(0);
        EXPECT_FALSE(root.pageAnimated());
        // On, off, on, off: the clearing above found the flag already on and emitted nothing, so
        // five changes would mean a redundant signal.
        EXPECT_EQ(spy.count(), 4);
    }
    Clock::install(nullptr);
}

TEST(Shortcuts, DigitsSelectTheFirstNinePagesOfTheOrderAndClosePalette)
{
    TempHome home;
    RootController root({"varrelo", "--abrir", "monitor"}, true);
    const Module expected[] = {Module::smartCare,  Module::iphone,  Module::cleanup,
                               Module::uninstaller, Module::duplicates, Module::largeFiles,
                               Module::monitor,     Module::storage, Module::launchItems};
    for (int n = 1; n <= 9; ++n) {
        root.setPaletteOpen(true);
        root.goToPosition(n);
        EXPECT_EQ(root.selection(), expected[n - 1]) << n;
        EXPECT_FALSE(root.selectionAnimated()) << n;
        EXPECT_FALSE(root.paletteOpen()) << n;
        EXPECT_FALSE(root.paletteAnimated()) << n;
    }
    // The tenth page, the agent traces, has no key.
    for (int n : {0, 10, -1}) {
        // The palette is opened first so that an ignored position can be told from an accepted
        // one, which would close it. The selection is still the ninth page from the loop above.
        root.setPaletteOpen(true);
        root.goToPosition(n);
        EXPECT_EQ(root.selection(), Module::launchItems);
        EXPECT_TRUE(root.paletteOpen());
    }
}

TEST(Shortcuts, CtrlKOpensAndClosesThePaletteAnimated)
{
    TempHome home;
    RootController root({"varrelo"}, true);
    QSignalSpy spy(&root, &RootController::paletteOpenChanged);
    root.togglePalette();
    EXPECT_TRUE(root.paletteOpen());
    EXPECT_TRUE(root.paletteAnimated());
    root.togglePalette();
    EXPECT_FALSE(root.paletteOpen());
    EXPECT_TRUE(root.paletteAnimated());
    EXPECT_EQ(spy.count(), 2);
}

TEST(Shortcuts, KeyCapsUseThePlatformsModifier)
{
    EXPECT_EQ(KeyCaps::text("Ctrl+K"), "Ctrl+K");
    EXPECT_EQ(KeyCaps::text("Ctrl+9"), "Ctrl+9");
}
