#include "AnelArc.h"
#include "Confete.h"
#include "IlhaShape.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(IlhaShape, ShouldersFlareOutAndBottomCornersRound)
{
    const QPainterPath p = IlhaShape::caminho({100, 40}, 12, 8);
    // Where each of the eight steps ends, in order.
    QList<QPointF> fins;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        const bool fimDeCurva = e.type == QPainterPath::CurveToDataElement &&
                                (i + 1 == p.elementCount() || p.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || fimDeCurva)
            fins.append(QPointF(e.x, e.y));
    }
    const QList<QPointF> esperado{{0, 0},   {8, 8},   {8, 28}, {20, 40}, {80, 40},
                                  {92, 28}, {92, 8},  {100, 0}, {0, 0}};
    EXPECT_EQ(fins, esperado);

    struct Ponto {
        QPointF p;
        bool dentro;
    };
    const Ponto pontos[] = {
        {{6, 1}, true},   {{94, 1}, true},    // the flared shoulders under the top edge
        {{2, 6}, false},  {{98, 6}, false},   // beside the body, below the shoulders
        {{9, 39}, false}, {{91, 39}, false},  // cut off by the rounded bottom corners
        {{50, 20}, true}, {{20, 38}, true},
    };
    for (const Ponto &c : pontos)
        EXPECT_EQ(p.contains(c.p), c.dentro) << c.p.x() << "," << c.p.y();
}

TEST(Anel, ArcLength)
{
    struct Case {
        std::optional<double> progresso;
        qreal comprimento;
    };
    const Case cases[] = {{std::nullopt, 0.28}, {0.0, 0.04}, {0.01, 0.04}, {0.04, 0.04},
                          {0.5, 0.5},           {1.0, 1.0},  {1.4, 1.0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AnelArc::lengthTo(c.progresso), c.comprimento) << c.progresso.value_or(-1);
    EXPECT_DOUBLE_EQ(AnelArc::lengthFor(QVariant()), 0.28);
    EXPECT_DOUBLE_EQ(AnelArc::lengthFor(0.01), 0.04);
}

TEST(Confete, BurstFliesFallsAndEnds)
{
    const QSizeF tela(400, 136);
    const auto inicio = Confete::particles(0, tela);
    ASSERT_EQ(inicio.size(), 26);
    for (const auto &p : inicio) {
        EXPECT_DOUBLE_EQ(p.centro.x(), 52);
        EXPECT_DOUBLE_EQ(p.centro.y(), 0.42 * 136);
        EXPECT_DOUBLE_EQ(p.raio, 2.6);
    }
    EXPECT_TRUE(inicio[0].branca);
    EXPECT_FALSE(inicio[1].branca);
    EXPECT_FALSE(inicio[2].branca);
    EXPECT_TRUE(inicio[3].branca);

    const auto umSegundo = Confete::particles(1, tela);
    ASSERT_EQ(umSegundo.size(), 26);
    // i = 1: angle 2.4 rad, speed 37 + 70.
    EXPECT_NEAR(umSegundo[1].centro.x(), 52 + 107 * std::cos(2.4), 1e-9);
    EXPECT_NEAR(umSegundo[1].centro.y(), 0.42 * 136 + 107 * std::sin(2.4) + 90, 1e-9);
    // i = 3: speed (111 mod 110) + 70.
    EXPECT_NEAR(umSegundo[3].centro.x(), 52 + 71 * std::cos(7.2), 1e-9);
    EXPECT_NEAR(umSegundo[1].raio, 2.6 * (1 - 1 / 1.3), 1e-9);

    EXPECT_EQ(Confete::particles(1.29, tela).size(), 26);
    EXPECT_TRUE(Confete::particles(1.3, tela).isEmpty());
    EXPECT_TRUE(Confete::particles(5, tela).isEmpty());
}
