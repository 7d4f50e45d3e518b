#include "AnelArc.h"
#include "Confete.h"
#include "IlhaShape.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(IlhaShape, ShouldersFlareOutAndBottomCornersRound)
{
    const QPainterPath p = IlhaShape::caminho({100, 40}, 12, 8);
    // Where each of the eight steps ends, in order.
    QList<QPointF> ends;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        const bool curveEnds = e.type == QPainterPath::CurveToDataElement &&
                                (i + 1 == p.elementCount() || p.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || curveEnds)
            ends.append(QPointF(e.x, e.y));
    }
    const QList<QPointF> expected{{0, 0},   {8, 8},   {8, 28}, {20, 40}, {80, 40},
                                  {92, 28}, {92, 8},  {100, 0}, {0, 0}};
    EXPECT_EQ(ends, expected);

    struct Probe {
        QPointF p;
        bool inside;
    };
    const Probe probes[] = {
        {{6, 1}, true},   {{94, 1}, true},    // the flared shoulders under the top edge
        {{2, 6}, false},  {{98, 6}, false},   // beside the body, below the shoulders
        {{9, 39}, false}, {{91, 39}, false},  // cut off by the rounded bottom corners
        {{50, 20}, true}, {{20, 38}, true},
    };
    for (const Probe &c : probes)
        EXPECT_EQ(p.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
}

// Hidden in a notch 0 wide, or on its way there, the outline draws nothing
// below its shoulders and nothing outside its box: it never crosses itself
// into a glyph.
TEST(IlhaShape, NarrowerThanItsShouldersIsOnlyWhatFits)
{
    EXPECT_TRUE(IlhaShape::caminho({0, 32}, 12, 8).isEmpty());
    EXPECT_TRUE(IlhaShape::caminho({-3, 32}, 12, 8).isEmpty());
    for (const qreal w : {2.0, 6.0, 10.0, 15.5}) {
        const QPainterPath p = IlhaShape::caminho({w, 32}, 12, 8);
        const QRectF bounds = p.boundingRect();
        EXPECT_GE(bounds.left(), 0) << w;
        EXPECT_LE(bounds.right(), w) << w;
        EXPECT_LE(bounds.bottom(), 32) << w;
        for (const qreal y : {10.0, 20.0, 31.0})
            EXPECT_FALSE(p.contains(QPointF(w / 2, y))) << w << " wide, at " << y;
    }
    // As wide as its shoulders and a little more: a body appears, inside.
    const QPainterPath p = IlhaShape::caminho({24, 32}, 12, 8);
    EXPECT_TRUE(p.contains(QPointF(12, 20)));
    EXPECT_LE(p.boundingRect().right(), 24);
}

TEST(Anel, ArcLength)
{
    struct Case {
        std::optional<double> progress;
        qreal length;
    };
    const Case cases[] = {{std::nullopt, 0.28}, {0.0, 0.04}, {0.01, 0.04}, {0.04, 0.04},
                          {0.5, 0.5},           {1.0, 1.0},  {1.4, 1.0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AnelArc::lengthTo(c.progress), c.length) << c.progress.value_or(-1);
    EXPECT_DOUBLE_EQ(AnelArc::lengthFor(QVariant()), 0.28);
    EXPECT_DOUBLE_EQ(AnelArc::lengthFor(0.01), 0.04);
}

TEST(Confete, BurstFliesFallsAndEnds)
{
    const QSizeF size(400, 136);
    const auto atStart = Confete::particles(0, size);
    ASSERT_EQ(atStart.size(), 26);
    for (const auto &p : atStart) {
        EXPECT_DOUBLE_EQ(p.centro.x(), 52);
        EXPECT_DOUBLE_EQ(p.centro.y(), 0.42 * 136);
        EXPECT_DOUBLE_EQ(p.raio, 2.6);
    }
    EXPECT_TRUE(atStart[0].branca);
    EXPECT_FALSE(atStart[1].branca);
    EXPECT_FALSE(atStart[2].branca);
    EXPECT_TRUE(atStart[3].branca);

    const auto oneSecond = Confete::particles(1, size);
    ASSERT_EQ(oneSecond.size(), 26);
    // i = 1: angle 2.4 rad, speed 37 + 70.
    EXPECT_NEAR(oneSecond[1].centro.x(), 52 + 107 * std::cos(2.4), 1e-9);
    EXPECT_NEAR(oneSecond[1].centro.y(), 0.42 * 136 + 107 * std::sin(2.4) + 90, 1e-9);
    // i = 3: speed (111 mod 110) + 70.
    EXPECT_NEAR(oneSecond[3].centro.x(), 52 + 71 * std::cos(7.2), 1e-9);
    EXPECT_NEAR(oneSecond[1].raio, 2.6 * (1 - 1 / 1.3), 1e-9);

    EXPECT_EQ(Confete::particles(1.29, size).size(), 26);
    EXPECT_TRUE(Confete::particles(1.3, size).isEmpty());
    EXPECT_TRUE(Confete::particles(5, size).isEmpty());
}
