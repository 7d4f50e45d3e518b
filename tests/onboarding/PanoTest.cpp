#include "Pano.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStep = 1.0f / 120;

int liveCount(const Pano &p)
{
    return int(std::count(p.viva.begin(), p.viva.end(), 1));
}

// The scene's own drive: the cut follows the mouth from the bite on, the
// whole cloth is let go later.
int tear(Pano &p, int steps)
{
    int broken = 0;
    for (int i = 0; i < steps; ++i) {
        const float t = float(i) * kStep;
        const float s = std::clamp((t - 0.2f) / 0.8f, 0.0f, 1.0f);
        const float corte = t > 0.2f ? -p.W / 2 - 20 + s * s * (2.2f - 1.2f * s) * (p.W + 120) : -1e9f;
        std::optional<float> solta;
        if (t > 1.2f)
            solta = t - 1.2f;
        broken += p.passo(kStep, corte, solta);
    }
    return broken;
}

} // namespace

TEST(Pano, SizesTheGridFromTheScreen)
{
    struct Case {
        float W, H;
        int ny;
    };
    for (const Case &c : {Case{1440, 900, 69}, Case{220, 137, 69}, Case{4000, 900, 44}}) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        const Pano p(c.W, c.H, 1000);
        EXPECT_EQ(p.ny, c.ny);
        EXPECT_EQ(p.n, (c.ny + 1) * 111);
        EXPECT_EQ(p.tris.size(), size_t(2 * 110 * c.ny));
    }
    const Pano p(1440, 900, 1000);
    EXPECT_EQ(p.n, 7770);
    EXPECT_EQ(p.ca.size(), 45717u);
    EXPECT_EQ(p.indices().size(), p.tris.size() * 3);
}

TEST(Pano, BendsTheRowsBesideTheTearLineOntoIt)
{
    const Pano p(1440, 900, 1000);
    // Constraints crossing the line exist, and only between the two rows
    // that lie half a row either side of it.
    const int crossing = int(std::count(p.cruza.begin(), p.cruza.end(), 1));
    EXPECT_GT(crossing, 110 * 2);
    for (size_t i = 0; i < p.ca.size(); ++i) {
        if (!p.cruza[i])
            continue;
        const int ra = p.ca[i] / 111, rb = p.cb[i] / 111;
        EXPECT_LE(std::abs(ra - rb), 2);
    }
    for (int j = 0; j < p.n; ++j)
        EXPECT_GE(p.solta[j] - p.casa[j].x, -26 - 35.01f);
}

TEST(Pano, BeforeTheBiteNothingMovesAndNothingIsCut)
{
    Pano p(400, 250, 470);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(p.passo(kStep, -1e9f, std::nullopt), 0);
    EXPECT_EQ(p.pos, p.casa);
    EXPECT_EQ(liveCount(p), int(p.ca.size()));
    EXPECT_TRUE(std::all_of(p.preso.begin(), p.preso.end(), [](char c) { return c; }));
}

TEST(Pano, BordersHoldUntilTheWholeClothIsLetGo)
{
    Pano p(400, 250, 470);
    for (int i = 0; i < 60; ++i)
        p.passo(kStep, p.W, std::nullopt);
    for (int j = 0; j < p.n; ++j) {
        if (p.borda[j]) {
            EXPECT_TRUE(p.preso[j]) << j;
            EXPECT_EQ(p.pos[j], p.casa[j]) << j;
        }
    }
    EXPECT_TRUE(std::any_of(p.preso.begin(), p.preso.end(), [](char c) { return !c; }));

    p.passo(kStep, p.W, 0.5f);
    EXPECT_TRUE(std::none_of(p.preso.begin(), p.preso.end(), [](char c) { return c; }));
}

TEST(Pano, ReleaseFrontCrossesTheScreenInFourTenths)
{
    Pano p(400, 250, 470);
    p.passo(kStep, -1e9f, 0.0f);
    // At s = 0 the front stands at the left edge: only the scatter ahead of it goes.
    for (int j = 0; j < p.n; ++j) {
        if (!p.preso[j]) {
            EXPECT_LT(p.solta[j], -p.W / 2);
        }
    }
    p.passo(kStep, -1e9f, 0.2f);
    for (int j = 0; j < p.n; ++j)
        EXPECT_EQ(bool(p.preso[j]), p.solta[j] >= 0) << j;
}

TEST(Pano, PinnedPairNeverBreaksNorIsCorrected)
{
    Pano p(400, 250, 470);
    // A rest length far shorter than the pinned ends' distance.
    p.rep[0] = 0.01f;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.passo(kStep, -1e9f, std::nullopt), 0);
    EXPECT_TRUE(p.viva[0]);
    EXPECT_EQ(p.pos, p.casa);
}

TEST(Pano, BendingDiesSilentlyWithItsStructuralConstraint)
{
    Pano p(400, 250, 470);
    const int structural = 0; // (0, 1)
    p.viva[structural] = 0;
    EXPECT_EQ(p.passo(kStep, -1e9f, std::nullopt), 0);
    int bending = 0;
    for (size_t i = 0; i < p.ca.size(); ++i) {
        if (p.meio[i] == structural) {
            ++bending;
            EXPECT_FALSE(p.viva[i]);
        }
    }
    EXPECT_EQ(bending, 1);
    EXPECT_EQ(liveCount(p), int(p.ca.size()) - 2);
}

TEST(Pano, TriangleLeavesWithOneDeadEdgeAndOrphanFacesTheViewer)
{
    Pano p(1440, 900, 1680);
    for (const Pano::V3 &n : p.normais(p.indices()))
        EXPECT_EQ(n, (Pano::V3{0, 0, 1}));

    // Particle 0 sits in two triangles; its right edge is in one, its lower edge in the other.
    p.viva[0] = 0;
    EXPECT_EQ(p.indices().size(), p.tris.size() * 3 - 3);
    p.viva[1] = 0;
    const auto idx = p.indices();
    EXPECT_EQ(idx.size(), p.tris.size() * 3 - 6);
    EXPECT_EQ(std::count(idx.begin(), idx.end(), 0u), 0);

    // Lift a corner so a normal is not trivially (0, 0, 1), then orphan it.
    p.pos[0].z = 50;
    EXPECT_EQ(p.normais(idx)[0], (Pano::V3{0, 0, 1}));
}

TEST(Pano, SameInputsTearTheSameWay)
{
    Pano p(400, 250, 470);
    const int first = tear(p, 150);
    EXPECT_GT(first, 0);
    const auto pos = p.pos;
    const auto viva = p.viva;

    p.recomecar();
    EXPECT_EQ(p.pos, p.casa);
    EXPECT_EQ(liveCount(p), int(p.ca.size()));
    EXPECT_EQ(tear(p, 150), first);
    EXPECT_EQ(p.pos, pos);
    EXPECT_EQ(p.viva, viva);
}

TEST(Pano, FreeParticlesStayBetweenTheScreenAndTheCamera)
{
    Pano p(400, 250, 200);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 120; ++i) {
        p.passo(kStep, p.W, std::nullopt);
        for (int j = 0; j < p.n; ++j) {
            if (p.preso[j])
                continue;
            lowest = std::min(lowest, p.pos[j].z);
            highest = std::max(highest, p.pos[j].z);
        }
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 0.55f * 200);
    EXPECT_FLOAT_EQ(highest, 0.55f * 200); // the flap bulges all the way
}
