#include "Clock.h"
#include "DiskGauge.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct TestClock {
    TestClock() { Clock::install(&clock); }
    ~TestClock() { Clock::install(nullptr); }
    ManualClock clock;
};

} // namespace

TEST(DiskGauge, FractionAndColour)
{
    struct Case {
        qint64 total, livre;
        double fracao;
        bool quaseCheio;
    };
    DiskGauge m;
    for (const Case &c : {Case{1000, 100, 0.9, false}, Case{1000, 50, 0.95, true}, Case{1000, 2000, -1, false},
                          Case{0, 0, 0, false}, Case{1, 0, 1, true}}) {
        m.receber(c.total, c.livre);
        EXPECT_NEAR(m.fracao(), c.fracao, 1e-12) << c.total << " " << c.livre;
        EXPECT_EQ(m.quaseCheio(), c.quaseCheio) << c.total << " " << c.livre;
    }
    m.receber(500'000'000'000, 123'456'789'000);
    EXPECT_EQ(m.texto(), "123,46 GB livres");
    m.falhou();
    EXPECT_EQ(m.texto(), "…");
    EXPECT_EQ(m.fracao(), 0);
    EXPECT_FALSE(m.quaseCheio());
}

TEST(DiskGauge, ReadsOnShowThenEveryThirtySecondsWhileShown)
{
    TestClock r;
    DiskGauge m;
    QSignalSpy leituras(&m, &DiskGauge::lerAgora);
    r.clock.advance(60'000);
    EXPECT_EQ(leituras.size(), 0);

    m.setAtivo(true);
    EXPECT_EQ(leituras.size(), 1);
    r.clock.advance(29'999);
    EXPECT_EQ(leituras.size(), 1);
    r.clock.advance(1);
    EXPECT_EQ(leituras.size(), 2);
    r.clock.advance(30'000);
    EXPECT_EQ(leituras.size(), 3);

    m.setAtivo(false);
    r.clock.advance(120'000);
    EXPECT_EQ(leituras.size(), 3);
    // Shown again: a fresh first reading at once, then a fresh period.
    r.clock.advance(10'000);
    m.setAtivo(true);
    EXPECT_EQ(leituras.size(), 4);
    r.clock.advance(30'000);
    EXPECT_EQ(leituras.size(), 5);
}
