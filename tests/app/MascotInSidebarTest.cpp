// The mascot in the application's side panel, with the demo arguments.
#include "Clock.h"
#include "EsfreloApp.h"
#include "VarreloPlugins.h"
#include "Pointer.h"
#include "FindItem.h"
#include "TempHome.h"
#include "VistaMascote.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class App : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&relogio);
        Pointer::install(&ponteiro);
        ponteiro.move(QPointF(3000, 3000));
    }
    void TearDown() override
    {
        app.reset();
        VistaMascote::useArguments({});
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    static void SetUpTestSuite() { EsfreloApp::prepareAppearance(); }

    VistaMascote *abrir(const QStringList &args)
    {
        // Any hidden argument keeps the first-run onboarding away.
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args + QStringList{"--abrir", "smartCare"});
        EXPECT_TRUE(app->openWindow());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        return qobject_cast<VistaMascote *>(findItem(app->window()->contentItem(), "mascot"));
    }

    void passar(VistaMascote *v, double segundos)
    {
        for (int i = 0; i < int(segundos * 60); ++i) {
            relogio.advance(16);
            v->quadro();
        }
    }

    TempHome home;
    ManualClock relogio;
    ManualPointer ponteiro;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(App, TheSidePanelShowsTheMascotInItsFrame)
{
    VistaMascote *v = abrir({});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), QSizeF(106, 96));
    EXPECT_EQ(v->humor(), 0);
    EXPECT_TRUE(v->hasModel());
    EXPECT_GT(v->rate(), 0);
}

TEST_F(App, DemoArgumentsShowEachState)
{
    VistaMascote *v = abrir({"--demo-carregando"});
    ASSERT_TRUE(v);
    passar(v, 0.1);
    EXPECT_EQ(v->eye(), "girando");
    app.reset();

    v = abrir({"--demo-comer"});
    ASSERT_TRUE(v);
    passar(v, 1.9);
    EXPECT_FALSE(v->lixeira());
    passar(v, 0.2);
    EXPECT_TRUE(v->lixeira());
    app.reset();

    v = abrir({"--demo-triste"});
    ASSERT_TRUE(v);
    passar(v, 2.1);
    EXPECT_EQ(v->eye(), "triste");
}
