/*
 * Checks the arithmetic behind several drawings without painting anything: the dots that fill a
 * phone outline, a small creature's eyes, the blocks of a live status panel and the storage slices
 * of the phone page. Plain input structs go in, and positions, opacities, colours and texts come
 * out. Time is passed in as a number where a drawing is animated, so the results are repeatable.
 * Several tests change one input struct step by step, so later expectations rest on the values set
 * earlier.
 */
#include "Creature.h"
#include "IPhonePage.h"
#include "LivePanel.h"
#include "PhoneDots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace PhoneDots;

namespace {

// Builds the input the dot tests share, at a fixed 210 by 430. The members not set here keep their
// defaults, and tests change those they need afterwards.
Input page(QList<Slice> slices, qint64 total)
{
    Input in;
    in.width = 210;
    in.height = 430;
    in.fatias = std::move(slices);
    in.total = total;
    return in;
}

// Finds the lowest row, since y grows downwards. The result of the search is dereferenced, so the
// layout must hold at least one dot.
double bottomY(const Layout &l)
{
    return std::max_element(l.dots.begin(), l.dots.end(), [](const Dot &a, const Dot &b) { return a.y < b.y; })->y;
}

} // namespace

TEST(PhoneDots, TheFiguresOfThePageFrame)
{
    const Layout l = layout(page({}, 100));
    EXPECT_EQ(l.outer, QRectF(2, 2, 206, 426));
    EXPECT_EQ(l.screen, QRectF(11, 11, 188, 408));
    EXPECT_EQ(l.grid, QRectF(15, 15, 180, 400));
    EXPECT_EQ(l.island, QRectF(70, 16, 70, 28));
    // Columns are 180 / 36 = 5 apart. Rows are 4.35 apart, the step used below, and 400 / 4.35
    // leaves room for 92 of them.
    EXPECT_EQ(l.cols, 36);
    EXPECT_EQ(l.rows, 92);
    EXPECT_LT(l.dots.size(), 36 * 92) << "island and corners cut out";
    for (const Dot &d : l.dots) {
        EXPECT_FALSE(l.island.contains(QPointF(d.x, d.y)));
        EXPECT_EQ(d.slice, -1) << "no slices: every dot empty";
        EXPECT_DOUBLE_EQ(d.radius, 0.9);
        EXPECT_DOUBLE_EQ(d.opacity, 0.14);
    }
    // Odd rows are staggered by 2.5.
    const double yb = bottomY(l);
    // Gives the leftmost x of the row at a height, comparing with a small tolerance because row
    // heights are sums of fractions. If no dot matches, the 1e9 comes back and the check below
    // fails visibly.
    const auto rowX = [&](double y) {
        double x = 1e9;
        for (const Dot &d : l.dots)
            if (std::abs(d.y - y) < 1e-6)
                x = std::min(x, d.x);
        return x;
    };
    // Rows 40 and 41 steps above the bottom lie in the middle of the screen, away from the cut
    // corners and the island, so their first dots show the stagger alone.
    EXPECT_DOUBLE_EQ(rowX(yb - 4.35 * 40) - rowX(yb - 4.35 * 41), -2.5);
}

TEST(PhoneDots, FillLevelsSlicesAndHighlight)
{
    // Nothing used yet (or nivel 0): only the bottom row, in the first slice.
    for (Input in : {page({{"outros", 0}, {"apps", 0}}, 100), page({{"outros", 50}}, 100)}) {
        // Picks out the second input of the list, which has usage but is to be drawn at level 0.
        // The first has none to draw.
        if (in.fatias[0].valor == 50)
            in.nivel = 0;
        const Layout l = layout(in);
        const double yb = bottomY(l);
        for (const Dot &d : l.dots)
            EXPECT_EQ(d.slice, std::abs(d.y - yb) < 1e-6 ? 0 : -1);
    }

    // 20 + 30 + 60 = 110 on a capacity of 100, so the slices ask for more rows than there are.
    Input full = page({{"outros", 20}, {"apps", 30}, {"fotos", 60}}, 100);
    const Layout l = layout(full);
    std::set<int> slices;
    for (const Dot &d : l.dots) {
        // Stops the test before a slice of -1 can index the radii below.
        ASSERT_NE(d.slice, -1) << "more than the capacity fills every row";
        slices.insert(d.slice);
        static constexpr double radii[] = {1.05, 1.35, 1.65};
        EXPECT_DOUBLE_EQ(d.radius, radii[d.slice]);
        EXPECT_DOUBLE_EQ(d.opacity, 0.5);
    }
    EXPECT_EQ(slices, (std::set<int>{0, 1, 2}));

    full.destaque = "apps";
    // A highlight raises its own slice from 0.5 to 0.95 and dims the others to 0.16.
    for (const Dot &d : layout(full).dots)
        EXPECT_DOUBLE_EQ(d.opacity, d.slice == 1 ? 0.95 : 0.16);
    // Halfway through a change from no highlight to "apps".
    full.transition = 0.5;
    // Midway between the two states: (0.5 + 0.95) / 2 = 0.725 and (0.5 + 0.16) / 2 = 0.33.
    for (const Dot &d : layout(full).dots)
        EXPECT_DOUBLE_EQ(d.opacity, d.slice == 1 ? 0.725 : 0.33);
    full.transition = 1;
    // A highlight that names no slice still counts as one, so all the dots are dimmed.
    full.destaque = "nenhuma";
    for (const Dot &d : layout(full).dots)
        EXPECT_DOUBLE_EQ(d.opacity, 0.16);
}

TEST(PhoneDots, SweepBand)
{
    // At time 1.2 the band is centred on 0.5, halfway through a pass of 2.4. It has faded to half
    // at 1/24 from the centre and to nothing at 0.1.
    EXPECT_DOUBLE_EQ(sweep(0.5, 1.2), 1.0);
    EXPECT_NEAR(sweep(0.5 + 1.0 / 24, 1.2), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(sweep(0.6, 1.2), 0.0);
    Input in = page({}, 100);
    in.sweeping = true;
    // The band's centre on row 46 of 0...91.
    in.t = 2.4 * 46 / 91;
    const Layout l = layout(in);
    const double brightest = std::max_element(l.dots.begin(), l.dots.end(), [](const Dot &a, const Dot &b) {
                                 return a.opacity < b.opacity;
                             })->opacity;
    // That is 0.4 above the 0.14 of an empty dot at rest. Centring the band exactly on a row is
    // what lets one dot reach the peak.
    EXPECT_DOUBLE_EQ(brightest, 0.54);
}

TEST(Creature, BlinkGazeEyesAndLight)
{
    EXPECT_TRUE(Creature::eyesShut(0.05));
    EXPECT_TRUE(Creature::eyesShut(0.25)) << "cycle 0 blinks twice";
    // Cycles last 3.7, and the moment 0.25 into each tells a double blink from a single one.
    // Cycles 1 and 2 have the eyes open there, while cycles 0 and 3 have them shut.
    EXPECT_FALSE(Creature::eyesShut(3.7 + 0.25));
    EXPECT_FALSE(Creature::eyesShut(7.4 + 0.25));
    EXPECT_TRUE(Creature::eyesShut(3 * 3.7 + 0.25));

    const QRectF frame(100, 100, 60, 18);
    const QPointF centre = frame.center();
    // The pointer is 240 away, yet the gaze stops at its limit of 6 sideways, or 2.5 downwards in
    // the next case. Close to the centre it grows in proportion, reaching the limit at 120, so
    // half a point gives 0.5 * 6 / 120 = 0.025.
    const QPointF right = Creature::gazeTarget(false, centre + QPointF(240, 0), frame, 0);
    EXPECT_DOUBLE_EQ(right.x(), 6);
    EXPECT_DOUBLE_EQ(right.y(), 0);
    const QPointF below = Creature::gazeTarget(false, centre + QPointF(0, 240), frame, 0);
    EXPECT_DOUBLE_EQ(below.y(), 2.5);
    const QPointF near = Creature::gazeTarget(false, centre + QPointF(0.5, 0.5), frame, 0);
    EXPECT_DOUBLE_EQ(near.x(), 0.5 * 6 / 120);
    EXPECT_DOUBLE_EQ(near.y(), 0.5 * 2.5 / 120);
    // Reading ignores the pointer; no pointer or no frame wanders.
    EXPECT_DOUBLE_EQ(Creature::gazeTarget(true, centre, frame, 0.5).x(), std::sin(1.5) * 6);
    // An empty frame has no usable centre, so it must give the same wandering gaze as having no
    // pointer.
    EXPECT_EQ(Creature::gazeTarget(false, std::nullopt, frame, 2),
              Creature::gazeTarget(false, centre + QPointF(240, 0), QRectF(), 2));

    EXPECT_EQ(Creature::eyeSize(true, false), QSizeF(6, 5));
    EXPECT_EQ(Creature::eyeSize(false, false), QSizeF(5, 6));
    EXPECT_EQ(Creature::eyeSize(false, true), QSizeF(5, 1.2));
    EXPECT_TRUE(Creature::lightOn(true, 0.2));
    EXPECT_FALSE(Creature::lightOn(true, 0.7));
    EXPECT_FALSE(Creature::lightOn(false, 0.2));
}

TEST(LivePanel, BlocksFromTheSignals)
{
    using LivePanel::Colour;
    Sinais s;
    s.sistema = "Debian GNU/Linux 12";
    s.termico = 2;
    // Captures the signals by reference and rebuilds the blocks on each call, so every change to s
    // shows in the next expectation. Blocks are found by index, and optional ones shift those
    // behind them.
    const auto blocks = [&] { return LivePanel::blocksFor(s); };
    EXPECT_EQ(blocks()[0].valor, "Quente");
    EXPECT_EQ(blocks()[0].linha, "o iOS só conta o nível");
    EXPECT_EQ(blocks()[0].cor, Colour::laranja);
    // A level beyond the named ones still gets a text.
    s.termico = 7;
    EXPECT_EQ(blocks()[0].valor, "Pegando fogo");
    s.termico = -1;
    EXPECT_EQ(blocks()[0].cor, Colour::verde);
    // Both limits are exclusive: 85.0 is still yellow and 70.0 still green.
    for (const auto &[t, colour] : {std::pair{85.0, Colour::amarelo}, {85.1, Colour::vermelho}, {70.0, Colour::verde}}) {
        s.temperatura = t;
        EXPECT_EQ(LivePanel::corTermica(s), colour) << t;
    }
    s.temperatura = 42.5;
    EXPECT_EQ(blocks()[0].valor, "43°C") << "halves away from zero";

    // A processor load not yet known shows a dash, while memory without figures shows 0%.
    EXPECT_EQ(blocks()[1].valor, "—");
    s.cpu = 0.374;
    EXPECT_EQ(blocks()[1].valor, "37%");
    EXPECT_EQ(blocks()[2].valor, "0%");
    EXPECT_EQ(blocks()[2].cor, Colour::amarelo);
    s.memTotal = 100;
    s.memUsada = 85;
    EXPECT_EQ(blocks()[2].cor, Colour::amarelo);
    s.memUsada = 86;
    EXPECT_EQ(blocks()[2].cor, Colour::vermelho);
    // Without disk figures the fraction is 0 and the colour green, so an unknown disk raises no
    // alarm.
    EXPECT_EQ(blocks()[3].fracao, 0);
    EXPECT_EQ(blocks()[3].cor, Colour::verde);
    s.discoTotal = 1'500'000'000;
    // One thousandth of the disk is free, hence red. Sizes use decimal units and a decimal comma.
    s.discoLivre = 1'500'000;
    EXPECT_EQ(blocks()[3].valor, "1,5 MB livres");
    EXPECT_EQ(blocks()[3].cor, Colour::vermelho);

    EXPECT_EQ(blocks().size(), 5) << "no battery, junk or camera roll";
    // The battery takes index 4, ahead of a block that was there before. At 20 it is red even
    // while charging, and the charging text wins over the power-saving one.
    s.bateria = 20;
    s.economia = true;
    s.carregando = true;
    EXPECT_EQ(blocks()[4].cor, Colour::vermelho);
    EXPECT_EQ(blocks()[4].linha, "carregando");
    s.bateria = 21;
    EXPECT_EQ(blocks()[4].cor, Colour::verde);

    s.lixeira = 0;
    EXPECT_EQ(blocks()[5].titulo, "Lixeira");
    EXPECT_EQ(blocks()[5].linha, "nada pra limpar");
    // A junk figure, even 0, changes the line of the block at index 5 without adding another
    // block.
    s.lixo = 0;
    EXPECT_EQ(blocks()[5].valor, "Vazia");
    EXPECT_EQ(blocks()[5].linha, "dá pra liberar");

    // One second more than 7 * 86,400 = 604,800, a full week.
    s.ligadoHa = 604'801;
    EXPECT_EQ(blocks()[6].linha, "reiniciar ajuda");
    s.fotos = 3;
    // Photos alone add no block. It appears once the videos are known too, with the sum 3 + 2 as
    // its value.
    EXPECT_EQ(blocks().size(), 7);
    s.videos = 2;
    EXPECT_EQ(blocks()[7].valor, "5");
    EXPECT_EQ(blocks()[7].linha, "3 fotos · 2 vídeos");

    EXPECT_EQ(LivePanel::tempo(86'399), "23h 59min");
    EXPECT_EQ(LivePanel::tempo(86'400), "1d 0h");
}

TEST(LivePanel, Sparkline)
{
    EXPECT_TRUE(LivePanel::faisca({0.5}, 100, 20).isEmpty());
    QList<double> many;
    for (int i = 0; i < 100; ++i)
        many << i / 100.0;
    // Keeps the last 40 of the 100 values, so the first point drawn is 0.6, at 20 * (1 - 0.6) = 8
    // from the top.
    const auto points = LivePanel::faisca(many, 78, 20);
    ASSERT_EQ(points.size(), 40);
    EXPECT_DOUBLE_EQ(points.last().x(), 78);
    EXPECT_DOUBLE_EQ(points.first().y(), 20 * (1 - 0.6));
    EXPECT_DOUBLE_EQ(LivePanel::faisca({0, 2}, 10, 20)[0].y(), 20);
    // A value of 2 is held to 1. Unclamped it would be drawn at -20, above the panel.
    EXPECT_DOUBLE_EQ(LivePanel::faisca({0, 2}, 10, 20)[1].y(), 0);
}

TEST(IPhonePage, SlicesBatteryAndNearlyFull)
{
    IPhoneSnapshot s;
    s.total = 100;
    s.free = 40;
    s.photos = 10;
    s.videos = 5;
    s.apps = {{"a", "A", 10, 5}, {"b", "B", 0, 0}};
    // The first slice is what remains: 100 - 40 free - 15 media - 15 apps = 30. More free than
    // total, or more media than fits, must give 0 and not a negative slice.
    EXPECT_EQ(IPhonePage::fatias(s), (QList<IPhonePage::Fatia>{{"outros", "Sistema e outros", 30},
                                                              {"apps", "Apps", 15},
                                                              {"fotos", "Fotos e vídeos", 15}}));
    s.free = 200;
    EXPECT_EQ(IPhonePage::fatias(s)[0].valor, 0);
    s.free = 0;
    s.photos = 100;
    EXPECT_EQ(IPhonePage::fatias(s)[0].valor, 0);

    // Sums of the largest counts stop at the largest count, in C++ and from
    // the numbers QML hands over.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    s.total = most;
    s.photos = s.videos = most;
    s.apps = {{"a", "A", most, most}, {"b", "B", most, 1}};
    EXPECT_EQ(IPhonePage::fatias(s), (QList<IPhonePage::Fatia>{{"outros", "Sistema e outros", 0},
                                                              {"apps", "Apps", most},
                                                              {"fotos", "Fotos e vídeos", most}}));
    // QML numbers arrive as doubles, so they can be huge, negative or not a number. double(most)
    // rounds up to 2^63, one past the largest qint64, and must be capped and not cast as it is.
    const QVariantList fromQml = IPhonePageText::fatias(
        {{"total", 1e300}, {"free", -1.0}, {"photos", double(most)}, {"videos", qQNaN()},
         {"apps", QVariantList{QVariantMap{{"appSize", double(most)}, {"dataSize", double(most)}}}}});
    ASSERT_EQ(fromQml.size(), 3);
    EXPECT_EQ(fromQml[1].toMap().value("valor").toDouble(), double(most));
    EXPECT_EQ(fromQml[2].toMap().value("valor").toDouble(), double(most));

    // Levels round to the nearest quarter, with edges at 12.5 and 87.5. While charging, the symbol
    // is the same full one even at 5.
    const std::tuple<int, bool, const char *> batteries[] = {
        {12, false, "battery.0"}, {13, false, "battery.25"}, {87, false, "battery.75"},
        {88, false, "battery.100"}, {5, true, "battery.100.bolt"}};
    for (const auto &[p, charging, symbol] : batteries)
        EXPECT_EQ(IPhonePage::batterySymbol(p, charging), symbol) << p;

    EXPECT_TRUE(IPhonePage::nearlyFull(4, 100));
    EXPECT_FALSE(IPhonePage::nearlyFull(5, 100));
    // With no total there is no share to work out, and zero free counts as nearly full.
    EXPECT_TRUE(IPhonePage::nearlyFull(0, 0));
    EXPECT_FALSE(IPhonePage::nearlyFull(1, 1));
}
