/*
 * Checks what RootController derives from its current activity and how its shortcuts move the page
 * and the palette. The tests set an activity or call a shortcut method directly, then read the
 * resulting properties, with signal spies counting notifications where repeats matter. Each
 * controller is built after a TempHome, and the animation test also installs a manual clock, so a
 * turn ends only when the test advances it.
 */
#include "Clock.h"
#include "RootController.h"
#include "Teclas.h"
#include "TempHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

Atividade de(Atividade::Tipo tipo, const char *titulo = "x")
{
    return {tipo, QString::fromUtf8(titulo), std::nullopt, std::nullopt};
}

} // namespace

TEST(RootAtividade, BusyFlagAndMascotMoodFollowTheKind)
{
    TempHome home;
    RootController root({"varrelo"}, true);
    EXPECT_FALSE(root.trabalhando());
    EXPECT_EQ(root.humorMascote(), Mascot::Humor::Normal);

    struct Case {
        Atividade::Tipo tipo;
        Mascot::Humor humor;
    };
    const Case cases[] = {{Atividade::Tipo::procura, Mascot::Humor::Trabalhando},
                          {Atividade::Tipo::limpeza, Mascot::Humor::Comendo},
                          {Atividade::Tipo::lixeira, Mascot::Humor::Comendo}};
    // The kinds follow one another with no clear between them, so limpeza replaces procura
    // directly and the busy flag must stay true.
    for (const Case &c : cases) {
        root.setAtividade(de(c.tipo));
        EXPECT_TRUE(root.trabalhando());
        EXPECT_EQ(root.humorMascote(), c.humor);
        EXPECT_EQ(root.tipoAtividade(), int(c.tipo));
    }
    root.setAtividade(std::nullopt);
    EXPECT_FALSE(root.trabalhando());
    EXPECT_EQ(root.humorMascote(), Mascot::Humor::Normal);
    // With no activity the kind reads -1 instead of an enum value.
    EXPECT_EQ(root.tipoAtividade(), -1);
}

TEST(RootAtividade, PageAnimatesForAChangeOfKindUntilTheTurnEnds)
{
    TempHome home;
    ManualClock relogio;
    Clock::install(&relogio);
    {
        // The inner scope ends the controller and the spy before the clock is uninstalled and
        // destroyed.
        RootController root({"varrelo"}, true);
        QSignalSpy spy(&root, &RootController::paginaAnimadaChanged);

        root.setAtividade(de(Atividade::Tipo::procura, "Procurando lixo"));
        EXPECT_TRUE(root.paginaAnimada()) << "none to searching";
        // Advancing by zero is enough: the flag lasts for the current turn, not for a length of
        // time.
        relogio.advance(0);
        EXPECT_FALSE(root.paginaAnimada());

        root.setAtividade(de(Atividade::Tipo::procura, "Procurando duplicados"));
        EXPECT_FALSE(root.paginaAnimada()) << "same kind, other work";

        root.setAtividade(de(Atividade::Tipo::limpeza));
        EXPECT_TRUE(root.paginaAnimada());
        root.setAtividade(std::nullopt);
        EXPECT_TRUE(root.paginaAnimada());
        relogio.advance(0);
        EXPECT_FALSE(root.paginaAnimada());
        // On at searching, off, on at limpeza, off: clearing the activity while the flag was
        // already on adds no fifth signal.
        EXPECT_EQ(spy.count(), 4);
    }
    Clock::install(nullptr);
}

TEST(Atalhos, DigitsSelectTheFirstNinePagesOfTheOrderAndClosePalette)
{
    TempHome home;
    RootController root({"varrelo", "--abrir", "monitor"}, true);
    const Module esperado[] = {Module::smartCare,  Module::iphone,  Module::cleanup,
                               Module::uninstaller, Module::duplicates, Module::largeFiles,
                               Module::monitor,     Module::storage, Module::launchItems};
    // Positions count from 1 and the array from 0, so n = 7 must land on esperado[6], monitor.
    for (int n = 1; n <= 9; ++n) {
        root.setPaletteOpen(true);
        root.irParaPosicao(n);
        EXPECT_EQ(root.selection(), esperado[n - 1]) << n;
        EXPECT_FALSE(root.selecaoAnimada()) << n;
        EXPECT_FALSE(root.paletteOpen()) << n;
        EXPECT_FALSE(root.paletaAnimada()) << n;
    }
    // The tenth page, the agent traces, has no key.
    for (int n : {0, 10, -1}) {
        root.setPaletteOpen(true);
        root.irParaPosicao(n);
        // launchItems is what n = 9 left selected; these positions change neither the page nor the
        // open palette.
        EXPECT_EQ(root.selection(), Module::launchItems);
        EXPECT_TRUE(root.paletteOpen());
    }
}

TEST(Atalhos, CtrlKOpensAndClosesThePaletteAnimated)
{
    TempHome home;
    RootController root({"varrelo"}, true);
    QSignalSpy spy(&root, &RootController::paletteOpenChanged);
    root.alternarPaleta();
    EXPECT_TRUE(root.paletteOpen());
    EXPECT_TRUE(root.paletaAnimada());
    root.alternarPaleta();
    EXPECT_FALSE(root.paletteOpen());
    EXPECT_TRUE(root.paletaAnimada());
    EXPECT_EQ(spy.count(), 2);
}

TEST(Atalhos, KeyCapsUseThePlatformsModifier)
{
    EXPECT_EQ(Teclas::texto("Ctrl+K"), "Ctrl+K");
    EXPECT_EQ(Teclas::texto("Ctrl+9"), "Ctrl+9");
}
