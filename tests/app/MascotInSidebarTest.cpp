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
    // The fake clock and pointer go in before any window exists, so time moves only when a test
    // advances it. The pointer is parked far from the 106 by 96 mascot.
    void SetUp() override
    {
        Clock::install(&clock);
        Pointer::install(&pointer);
        pointer.move(QPointF(3000, 3000));
    }
    // The application goes first, while the clock and pointer are still installed. Both are
    // members of the fixture, so they are uninstalled before they are destroyed.
    void TearDown() override
    {
        app.reset();
        VistaMascote::useArguments({});
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    static void SetUpTestSuite() { EsfreloApp::prepareAppearance(); }

    VistaMascote *openWith(const QStringList &args)
    {
        // Any hidden argument keeps the first-run onboarding away.
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args + QStringList{"--abrir", "smartCare"});
        EXPECT_TRUE(app->openWindow());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        return qobject_cast<VistaMascote *>(findItem(app->window()->contentItem(), "mascot"));
    }

    // Steps the mascot 60 times per second asked for, with 16 on the clock each time: 1.9 makes
    // 114 steps and 1824, and 0.2 more makes 12 steps and 2016 in all, which is how the eating
    // demo is caught just before and just after its bin appears.
    void run(VistaMascote *v, double seconds)
    {
        for (int i = 0; i < int(seconds * 60); ++i) {
            clock.advance(16);
            v->quadro();
        }
    }

    TempHome home;
    ManualClock clock;
    ManualPointer pointer;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(App, TheSidePanelShowsTheMascotInItsFrame)
{
    VistaMascote *v = openWith({});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), QSizeF(106, 96));
    EXPECT_EQ(v->humor(), 0);
    EXPECT_TRUE(v->hasModel());
    EXPECT_GT(v->rate(), 0);
}

TEST_F(App, DemoArgumentsShowEachState)
{
    VistaMascote *v = openWith({"--demo-carregando"});
    ASSERT_TRUE(v);
    run(v, 0.1);
    EXPECT_EQ(v->eye(), "girando");
    // Without this the next openWith would build a second application before the assignment
    // destroyed the first. The old mascot pointer dangles from here until it is reassigned.
    app.reset();

    v = openWith({"--demo-comer"});
    ASSERT_TRUE(v);
    run(v, 1.9);
    EXPECT_FALSE(v->lixeira());
    run(v, 0.2);
    EXPECT_TRUE(v->lixeira());
    app.reset();

    v = openWith({"--demo-triste"});
    ASSERT_TRUE(v);
    run(v, 2.1);
    EXPECT_EQ(v->eye(), "triste");
}
