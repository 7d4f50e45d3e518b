#include "Clock.h"
#include "SegueMouse.h"

#include <gtest/gtest.h>

namespace {

struct TestClock {
    TestClock() { Clock::install(&clock); }
    ~TestClock() { Clock::install(nullptr); }
    void passar(SegueMouse &m, qint64 ms)
    {
        clock.advance(ms);
        m.update();
    }
    ManualClock clock;
};

} // namespace

TEST(SegueMouse, EnterMoveLeaveAndClick)
{
    TestClock r;
    SegueMouse luz;
    EXPECT_EQ(luz.ponto(), SegueMouse::rest);
    EXPECT_EQ(luz.clique(), SegueMouse::rest);

    luz.entrar({10, 20});
    EXPECT_TRUE(luz.dentro());
    EXPECT_EQ(luz.ponto(), QPointF(10, 20));
    EXPECT_EQ(luz.forca(), 0);
    r.passar(luz, 250);
    EXPECT_GT(luz.forca(), 0.5);
    r.passar(luz, 300);
    EXPECT_EQ(luz.forca(), 1);

    luz.mover({110, 20});
    r.passar(luz, 50);
    EXPECT_GT(luz.ponto().x(), 10);
    EXPECT_LT(luz.ponto().x(), 110);
    r.passar(luz, 3000);
    EXPECT_NEAR(luz.ponto().x(), 110, 0.01);

    luz.sair();
    EXPECT_FALSE(luz.dentro());
    r.passar(luz, 700);
    EXPECT_EQ(luz.forca(), 0);
    EXPECT_NEAR(luz.ponto().x(), 110, 0.01);

    luz.clicar({5, 6});
    EXPECT_EQ(luz.clique(), QPointF(5, 6));
    EXPECT_EQ(luz.toque(), 0);
    r.passar(luz, 700);
    EXPECT_GT(luz.toque(), 0.5);
    r.passar(luz, 700);
    EXPECT_EQ(luz.toque(), 1);
    EXPECT_FALSE(luz.animating());
}

TEST(SegueMouse, QuickReturnJumpsAndRisesFromWhereItWas)
{
    TestClock r;
    SegueMouse luz;
    luz.entrar({0, 0});
    r.passar(luz, 600);
    luz.sair();
    r.passar(luz, 300);
    const qreal meio = luz.forca();
    EXPECT_GT(meio, 0);
    EXPECT_LT(meio, 1);
    luz.entrar({50, 50});
    EXPECT_EQ(luz.ponto(), QPointF(50, 50));
    r.passar(luz, 1);
    EXPECT_NEAR(luz.forca(), meio, 0.02);
    r.passar(luz, 600);
    EXPECT_EQ(luz.forca(), 1);
}

TEST(SegueMouse, InactiveStaysAtRest)
{
    TestClock r;
    SegueMouse luz;
    luz.setAtivo(false);
    luz.entrar({1, 1});
    luz.clicar({1, 1});
    r.passar(luz, 100);
    EXPECT_EQ(luz.ponto(), SegueMouse::rest);
    EXPECT_EQ(luz.clique(), SegueMouse::rest);
    EXPECT_EQ(luz.forca(), 0);
    EXPECT_FALSE(luz.dentro());
}
