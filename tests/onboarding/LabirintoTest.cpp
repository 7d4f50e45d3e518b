/*
 * Runs the maze game's logic with no drawing, on a clock the tests supply, so minutes of play take
 * no real waiting. A test builds a Maze, sets up a position by writing the public fields, then
 * calls passo(time, step) and reads the returned events and the changed fields. Time and step are
 * separate: time decides warm-up, freeze and vacuum, the step decides how far things move, and a
 * step of 0 handles the current cell without moving. With `piloto` off, the mascot moves only as
 * `quer` asks.
 */
#include "Labirinto.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using C = Labirinto::C;
using Evento = Labirinto::Evento;

constexpr float kDt = 1.0f / 60;

// A maze built at time 0 and past its warm-up, with the pop-ups parked in a
// closed corner so they touch nothing unless a test moves them.
struct Maze {
    explicit Maze(unsigned seed = 7)
        : lab(1440, 900, -40, seed)
    {
        lab.montar(0);
    }
    void parkPopups()
    {
        for (auto &p : lab.popups) {
            // The home cell is moved as well, so a pop-up that is sent home lands in the corner
            // again.
            p.de = p.para = p.casa = C{19, 9};
            p.prog = 0;
        }
    }
    void place(C cell)
    {
        // Equal ends and zero progress mean standing on the cell. Direction and wish are cleared
        // so that nothing from an earlier move carries on.
        lab.de = lab.para = cell;
        lab.prog = 0;
        lab.dir = lab.quer = C{};
    }
    Labirinto lab;
    // Past the warm-up, which ends between 1.39 and 1.41 s after montar(0).
    float t = 2;
};

} // namespace

TEST(Labirinto, MapHoldsItsPieces)
{
    Maze m;
    int walls = 0;
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 21; ++c)
            walls += !m.lab.livre({c, r});
    // The map is 21 by 11, or 231 cells, so 120 walls leave 111 free; the crumbs below fill 106 of
    // them.
    EXPECT_EQ(walls, 120);
    EXPECT_EQ(m.lab.migalhas.size(), 106u);
    double sum = 0;
    for (const auto &[cell, gb] : m.lab.migalhas)
        sum += gb;
    EXPECT_NEAR(sum, 27.0, 1e-9);
    EXPECT_TRUE(m.lab.lixeiras.count(C{3, 3}) && m.lab.lixeiras.count(C{15, 7}));
    ASSERT_EQ(m.lab.popups.size(), 2u);
    EXPECT_EQ(m.lab.popups[0].casa, (C{13, 3}));
    EXPECT_EQ(m.lab.popups[1].casa, (C{7, 7}));
    EXPECT_EQ(m.lab.de, (C{10, 5}));
    // The cell size is the smaller of two fits: 900 * 0.56 / 11 is about 45.8 by height and 1440 *
    // 0.84 / 21 is 57.6 by width, so height decides here. Column 10 is the middle of 21, which
    // puts it at x = 0.
    EXPECT_FLOAT_EQ(m.lab.cel, std::min(900 * 0.56f / 11, 1440 * 0.84f / 21));
    EXPECT_FLOAT_EQ(m.lab.origem[0], -10 * m.lab.cel);
}

TEST(Labirinto, CrumbRule)
{
    struct Case {
        C cell;
        const char *ext;
        double gb;
    };
    for (const Case &c : {Case{{1, 1}, "pdf", 0.15}, Case{{2, 1}, "xlsx", 0.35}, Case{{11, 5}, "jpg", 0.4}}) {
        const auto m = Labirinto::crumbAt(c.cell);
        EXPECT_EQ(m.ext, c.ext);
        EXPECT_DOUBLE_EQ(m.gb, c.gb);
    }
}

TEST(Labirinto, OutsideTheMapIsNeverFree)
{
    Maze m;
    // The first four lie one step beyond each edge; the last two are corners inside the map, where
    // there are walls.
    for (C c : {C{-1, 5}, C{21, 5}, C{5, -1}, C{5, 11}, C{0, 0}, C{20, 10}})
        EXPECT_FALSE(m.lab.livre(c)) << c.c << "," << c.r;
    EXPECT_TRUE(m.lab.livre({10, 5}));
}

TEST(Labirinto, WarmUpReportsNothing)
{
    Maze m;
    m.parkPopups();
    m.place({9, 5}); // a crumb
    // The crumb must survive this step uneaten, or the step at 1.41 would have nothing to report.
    EXPECT_TRUE(m.lab.passo(1.39f, kDt).empty());
    const auto ev = m.lab.passo(1.41f, kDt);
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0], (Evento{Evento::comeu, {9, 5}, Labirinto::crumbAt({9, 5}).gb}));
}

TEST(Labirinto, PlayerWithoutAWishStaysPut)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(m.lab.passo(m.t += kDt, kDt).empty());
    EXPECT_EQ(m.lab.posJogador(), (std::array<float, 2>{10, 5}));
}

TEST(Labirinto, BlockedWishKeepsTheCurrentDirection)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    m.lab.quer = {1, 0};
    // One step to the right first, so that the mascot has left column 10. The cell above the start
    // is open, and an upward wish made there would be granted at once.
    m.lab.passo(m.t += kDt, kDt);
    m.lab.quer = {0, -1}; // walls above columns 11 and 12
    while (m.lab.de.c < 13) {
        EXPECT_EQ(m.lab.dir, (C{1, 0}));
        m.lab.passo(m.t += kDt, kDt);
    }
    // The wish was set only once, before column 11. It is held while walls block it and takes
    // effect at column 13, the first opening.
    m.lab.passo(m.t += kDt, kDt);
    EXPECT_EQ(m.lab.dir, (C{0, -1}));
    EXPECT_EQ(m.lab.de, (C{13, 5}));
}

TEST(Labirinto, SpeedsHoldWhateverTheStepAndAWallStopsOnTheCell)
{
    // The frame loop passes steps of up to 50 ms at a few frames a second.
    for (float dt : {1.0f / 120, kDt, 1.0f / 24, 0.05f}) {
        SCOPED_TRACE(dt);
        // Five cells to the right of the start, then a wall: 5.8 cells a second.
        Maze m;
        m.parkPopups();
        m.lab.piloto = false;
        m.lab.quer = {1, 0};
        float took = 0;
        // The limit on `took` ends the loop if the mascot never arrives.
        while (m.lab.posJogador()[0] < 15 && took < 5) {
            m.lab.passo(m.t += dt, dt);
            took += dt;
        }
        // Five cells at 5.8 a second take about 0.862 s. Arrival is seen only at the end of a
        // step, so the result may be off by one step.
        EXPECT_NEAR(took, 5 / 5.8f, dt + 1e-3f);
        for (int i = 0; i < 10; ++i)
            m.lab.passo(m.t += dt, dt);
        EXPECT_EQ(m.lab.posJogador(), (std::array<float, 2>{15, 5}));

        // The pop-ups wander at 3.2 cells a second while the mascot is frozen.
        Maze w;
        // Freezing the mascot keeps a collision from sending a pop-up home, which would spoil the
        // count of cells.
        w.lab.travadoAte = 1e9f;
        int cells = 0;
        C last = w.lab.popups[0].de;
        // Stopping half a step early keeps rounding in the float sum from adding an extra step.
        // Five seconds at 3.2 cells a second make 16 cells.
        for (float s = 0; s < 5 - dt / 2; s += dt) {
            w.lab.passo(w.t += dt, dt);
            if (!(w.lab.popups[0].de == last)) {
                last = w.lab.popups[0].de;
                ++cells;
            }
        }
        EXPECT_NEAR(cells, 16, 1);
    }
}

TEST(Labirinto, OppositeWishReversesOnTheSpot)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    m.lab.de = {10, 5};
    m.lab.para = {11, 5};
    m.lab.prog = 0.4f;
    m.lab.dir = {1, 0};
    m.lab.quer = {-1, 0};
    // With a step of 0 only the reversal happens. The ends swap and progress becomes 1 - 0.4 =
    // 0.6, which is the same spot measured from the other end.
    m.lab.passo(m.t, 0);
    EXPECT_EQ(m.lab.de, (C{11, 5}));
    EXPECT_EQ(m.lab.para, (C{10, 5}));
    EXPECT_FLOAT_EQ(m.lab.prog, 0.6f);
    EXPECT_EQ(m.lab.dir, (C{-1, 0}));
}

TEST(Labirinto, PopupFreezesThePlayerOnceAndGoesHome)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    // parkPopups moved the home cell to the corner; it is put back so that the return home can be
    // told from staying parked.
    m.lab.popups[0].casa = C{13, 3};
    m.lab.popups[0].de = m.lab.popups[0].para = C{10, 5};
    auto ev = m.lab.passo(m.t, 0.01f);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, Evento::trombou);
    EXPECT_FLOAT_EQ(m.lab.travadoAte, m.t + 1.2f);
    EXPECT_EQ(m.lab.popups[0].de, (C{13, 3}));
    EXPECT_EQ(m.lab.popups[0].prog, 0);

    // Frozen: another hit does nothing, the player does not move.
    m.lab.quer = {1, 0};
    m.lab.popups[1].de = m.lab.popups[1].para = C{10, 5};
    // Half a second into a freeze of 1.2 s.
    ev = m.lab.passo(m.t + 0.5f, 0.01f);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(m.lab.posJogador(), (std::array<float, 2>{10, 5}));
    EXPECT_GT(m.lab.popups[1].prog, 0); // pop-ups keep moving
}

TEST(Labirinto, TrashCanVacuumsThroughWallsAndExtends)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    m.place({3, 3});
    const auto ev = m.lab.passo(m.t, 0);
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, Evento::lixeira);
    EXPECT_EQ(ev[0].cel, (C{3, 3}));
    EXPECT_FLOAT_EQ(m.lab.aspiradorAte, m.t + 3);
    bool behindWall = false;
    for (size_t i = 1; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].kind, Evento::comeu);
        // The reach is 2.2 cells: (1, 3) is 2 away and counts, while (1, 4), at about 2.24, does
        // not.
        EXPECT_LT(std::hypot(ev[i].cel.c - 3.0, ev[i].cel.r - 3.0), 2.2);
        behindWall |= ev[i].cel == C{1, 3}; // (2, 3) is a wall
    }
    EXPECT_TRUE(behindWall);

    m.place({15, 7});
    m.lab.passo(m.t + 1, 0);
    // The second can sets the end to its own time plus 3, here (t + 1) + 3. Adding 3 to the time
    // left would give t + 6.
    EXPECT_FLOAT_EQ(m.lab.aspiradorAte, m.t + 4);
}

TEST(Labirinto, PopupTurnsBackOnlyInADeadEnd)
{
    // Pop-ups choose their way at random, so twenty seeds are tried; one seed could turn the right
    // way by luck.
    for (unsigned seed = 0; seed < 20; ++seed) {
        Maze m(seed);
        m.parkPopups();
        m.place({19, 1});
        auto &p = m.lab.popups[0];
        p.de = p.para = C{3, 1}; // a corridor
        p.dir = {1, 0};
        m.lab.passo(m.t, 0.01f);
        EXPECT_EQ(p.dir, (C{1, 0})) << seed;

        p.de = p.para = C{5, 5}; // dead end, open only to the right
        p.prog = 0;
        p.dir = {-1, 0};
        m.lab.passo(m.t, 0.01f);
        EXPECT_EQ(p.dir, (C{1, 0})) << seed;
    }
}

TEST(Labirinto, CleanNeedsCrumbsAndCansGoneAndComesOnce)
{
    Maze m;
    m.parkPopups();
    m.lab.piloto = false;
    m.lab.migalhas = {{C{9, 5}, 0.2}};
    m.place({9, 5});
    auto ev = m.lab.passo(m.t, 0);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_FALSE(m.lab.acabou); // a can is left

    m.lab.lixeiras.clear();
    // The crumb is put back because the step above ate it. Eating it again with no can left gives
    // both events in one step, the crumb before the clean.
    m.lab.migalhas = {{C{9, 5}, 0.2}};
    ev = m.lab.passo(m.t, 0);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].kind, Evento::limpou);
    EXPECT_TRUE(m.lab.acabou);
    EXPECT_TRUE(m.lab.passo(m.t + 1, kDt).empty());
}

TEST(Labirinto, AutopilotStepsTowardsTheNearestTarget)
{
    struct Case {
        C target;
        C step;
    };
    for (const Case &c : {Case{{12, 5}, {1, 0}}, Case{{8, 5}, {-1, 0}}, Case{{10, 3}, {0, -1}}}) {
        Maze m;
        m.parkPopups();
        m.lab.migalhas = {{c.target, 0.1}};
        m.lab.lixeiras.clear();
        EXPECT_EQ(m.lab.rumoDoPiloto(), c.step) << c.target.c << "," << c.target.r;
    }
    // Pop-ups hold every way out: a free neighbour is taken all the same.
    Maze m;
    // Each pop-up blocks both the cell it leaves and the one it heads for, so two of them cover
    // all four neighbours of (10, 5).
    m.lab.popups[0].de = C{11, 5};
    m.lab.popups[0].para = C{10, 4};
    m.lab.popups[1].de = C{9, 5};
    m.lab.popups[1].para = C{10, 6};
    m.lab.migalhas = {{C{12, 5}, 0.1}};
    m.lab.lixeiras.clear();
    const C step = m.lab.rumoDoPiloto();
    // The sum of 1 means exactly one cell along one axis, so standing still would fail as well.
    EXPECT_EQ(std::abs(step.c) + std::abs(step.r), 1);
    EXPECT_TRUE(m.lab.livre(m.lab.de + step));
}

TEST(Labirinto, AutopilotClearsTheMaze)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Maze m(seed);
        double eaten = 0;
        int cleaned = 0;
        // The cap of 300 s of game time, about 18,000 steps, ends the loop if the autopilot gets
        // stuck.
        for (float t = 0; t < 300 && !m.lab.acabou; t += kDt) {
            for (const Evento &e : m.lab.passo(t, kDt)) {
                // Every event's size is added, whatever its kind, so the total matches the map's
                // 27.0 only if each crumb is reported once and the other events add nothing.
                eaten += e.gb;
                cleaned += e.kind == Evento::limpou;
            }
        }
        EXPECT_TRUE(m.lab.acabou) << seed;
        EXPECT_EQ(cleaned, 1);
        EXPECT_NEAR(eaten, 27.0, 1e-9);
    }
}

TEST(Labirinto, SameSeedReplaysTheSameGame)
{
    auto run = [](unsigned seed) {
        Maze m(seed);
        std::vector<Evento> all;
        for (float t = 0; t < 20; t += kDt)
            for (const Evento &e : m.lab.passo(t, kDt))
                all.push_back(e);
        return all;
    };
    EXPECT_EQ(run(5), run(5));
}
