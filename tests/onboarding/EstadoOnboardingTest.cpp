/*
 * Checks the onboarding's state object alone, with no scene or window behind it. Values go in
 * through setters and come out through getters and change signals, while the `ao...` methods pass
 * button presses on to callbacks given once as a set. The number format is a static function and
 * needs no object.
 */
#include "EstadoOnboarding.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(EstadoOnboarding, FreshStateShowsNothing)
{
    EstadoOnboarding e;
    EXPECT_EQ(e.fase(), EstadoOnboarding::Fase::rasgando);
    EXPECT_EQ(e.modo(), EstadoOnboarding::Modo::sozinho);
    EXPECT_EQ(e.phaseName(), QStringLiteral("rasgando"));
    EXPECT_EQ(e.modeName(), QStringLiteral("sozinho"));
    EXPECT_EQ(e.gb(), 0);
    EXPECT_TRUE(e.dica().isEmpty());
    EXPECT_FALSE(e.liberado());
}

TEST(EstadoOnboarding, NotifiesOnlyOnChange)
{
    EstadoOnboarding e;
    QSignalSpy dica(&e, &EstadoOnboarding::dicaChanged);
    QSignalSpy fase(&e, &EstadoOnboarding::faseChanged);
    e.setDica(QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    e.setDica(QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    e.setFase(EstadoOnboarding::Fase::labirinto);
    e.setFase(EstadoOnboarding::Fase::labirinto);
    EXPECT_EQ(dica.count(), 1);
    EXPECT_EQ(fase.count(), 1);
    EXPECT_EQ(e.phaseName(), QStringLiteral("labirinto"));
}

TEST(EstadoOnboarding, AccessOnlyEverTurnsOn)
{
    EstadoOnboarding e;
    QSignalSpy spy(&e, &EstadoOnboarding::liberadoChanged);
    e.grantAccess();
    e.grantAccess();
    EXPECT_TRUE(e.liberado());
    EXPECT_EQ(spy.count(), 1);
}

TEST(EstadoOnboarding, CallbacksDoNothingUntilSet)
{
    EstadoOnboarding e;
    // No callbacks are set yet, so this call must simply return.
    e.aoJogar();
    QStringList calls;
    e.setCallbacks({[&] { calls << "jogar"; }, [&] { calls << "escanear"; }, [&] { calls << "deNovo"; },
                    [&] { calls << "sair"; }, [&] { calls << "ajustes"; }, [&] { calls << "continuar"; }});
    // The callbacks are given by position. Calling them in another order than they were listed
    // shows up two that were swapped.
    e.aoSair();
    e.aoContinuar();
    e.aoAbrirAjustes();
    e.aoEscanear();
    e.aoDeNovo();
    e.aoJogar();
    EXPECT_EQ(calls, QStringList({"sair", "continuar", "ajustes", "escanear", "deNovo", "jogar"}));
}

TEST(EstadoOnboarding, DecimalUsesACommaWhateverTheLocale)
{
    struct Case {
        double value;
        const char *text;
    };
    // 0.45 is stored slightly above 0.45, so it rounds up to 0,5. Zero keeps its decimal place.
    for (const Case &c : {Case{31.9, "31,9"}, Case{12.34, "12,3"}, Case{0.45, "0,5"}, Case{0, "0,0"}})
        EXPECT_EQ(EstadoOnboarding::decimal(c.value), QString::fromUtf8(c.text)) << c.value;
}
