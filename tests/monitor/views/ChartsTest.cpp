/*
 * Checks the arithmetic behind the monitor charts without painting anything. Samples become pairs
 * of age in seconds and value, are averaged into columns, and then feed the ceiling, the hover
 * label and the reading row. Separate tests cover the geometry of the dots, the panel's tooth
 * outline and the vector arithmetic for animation. Ages are negative, with the newest sample
 * nearest zero, and an empty column is std::nullopt, which is kept distinct from a measured 0.
 */
#include "MonitorCharts.h"

#include <gtest/gtest.h>

#include <cmath>

using HistoryMath::Bucket;

TEST(MonitorCharts, BucketsKeepTheWindowAndPutTheFutureLast)
{
    // Each column spans 300 / 42, about 7.14 s, and holds the mean of its samples. The two at
    // -299.9 average to 3. The sample 10 s in the future joins the one at -1 in the last column,
    // giving (5 + 7) / 2 = 6.
    const QList<Bucket> b = HistoryMath::baldes({{-300, 9}, {-299.9, 2}, {-299.9, 4}, {-1, 5}, {10, 7}}, 300, 42);
    ASSERT_EQ(b.size(), 42);
    // Exactly one window old is out.
    EXPECT_EQ(b[0], Bucket(3));
    EXPECT_EQ(b[41], Bucket(6));
    EXPECT_EQ(b[20], std::nullopt);

    QList<double> live;
    for (int i = 0; i < 150; ++i)
        live.append(i);
    // Live samples are 2 s apart and the newest is aged 2 s, so 150 of them start at exactly -300.
    const auto pairs = HistoryMath::liveSeries(live);
    EXPECT_EQ(pairs.first().first, -300);
    EXPECT_EQ(pairs.last().first, -2);
    const QList<Bucket> lb = HistoryMath::baldes(pairs, 300, 42);
    // The oldest sample (age −300 s) is out: column 0 holds samples 1...3.
    EXPECT_EQ(lb[0], Bucket(2));
    // Ages -6, -4 and -2 fall inside the last 7.14 s, which are samples 147 to 149.
    EXPECT_EQ(lb[41], Bucket((147.0 + 148 + 149) / 3));
    EXPECT_TRUE(HistoryMath::baldes({}, 300, 42)[0] == std::nullopt);
}

TEST(MonitorCharts, MinutePointsAgedAgainstNow)
{
    // Timestamps are in milliseconds and ages in seconds. The point without a "cpu" value is
    // skipped; a 0 there would look like a real reading.
    const double now = 1'000'000'000'000;
    const QVariantList minutos{QVariantMap{{"t", now - 120'000}, {"v", QVariantMap{{"cpu", 40.0}}}},
                               QVariantMap{{"t", now - 60'000}, {"v", QVariantMap{{"memoria", 10.0}}}}};
    const auto pairs = HistoryMath::minuteSeries(minutos, now, "cpu");
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0], std::make_pair(-120.0, 40.0));
}

TEST(MonitorCharts, CeilingAndTexts)
{
    // A percentage keeps its ceiling at 100 whatever the data. Other series use the peak plus 15%,
    // so 200 gives 230. No readings count as a peak of 1, and readings that are all zero get a
    // tiny positive ceiling to divide by.
    EXPECT_EQ(HistoryMath::teto("cpu", {Bucket(400)}), 100);
    EXPECT_EQ(HistoryMath::teto("rede", {}), 1.15);
    EXPECT_EQ(HistoryMath::teto("rede", {std::nullopt}), 1.15);
    EXPECT_EQ(HistoryMath::teto("rede", {Bucket(0), Bucket(0)}), 0.0001);
    EXPECT_DOUBLE_EQ(HistoryMath::teto("disco", {Bucket(100), std::nullopt, Bucket(200)}), 230);

    EXPECT_EQ(HistoryMath::texto("cpu", 37.4), QStringLiteral("37%"));
    EXPECT_EQ(HistoryMath::texto("rede", 1500.9), QStringLiteral("2 KB/s"));
    EXPECT_EQ(HistoryMath::texto("temperatura", 61.6), QStringLiteral("62 °C"));

    // A column is named by its older edge, so the newest one says 7 s, not 0, and the oldest says
    // the full 5 min.
    EXPECT_EQ(HistoryMath::rotuloTempo(0, 41, 42), QStringLiteral("há 7 s"));
    EXPECT_EQ(HistoryMath::rotuloTempo(0, 0, 42), QStringLiteral("há 5 min"));
    EXPECT_EQ(HistoryMath::rotuloTempo(2, 0, 42), QStringLiteral("há 1d 0h"));
}

// The column is the position's share of the width times 42, rounded down: 170 / 340 × 42 = 21.
// Positions outside the chart are clamped to the first or last column.
TEST(MonitorCharts, HoverUsesTheMeasuredWidth)
{
    // The chart is 340 wide beside the list: its right half is the newest half.
    EXPECT_EQ(HistoryMath::cursorFor(0, 340, 42), 0);
    EXPECT_EQ(HistoryMath::cursorFor(339.9, 340, 42), 41);
    EXPECT_EQ(HistoryMath::cursorFor(170, 340, 42), 21);
    EXPECT_EQ(HistoryMath::cursorFor(500, 340, 42), 41);
    EXPECT_EQ(HistoryMath::cursorFor(-3, 340, 42), 0);
}

TEST(MonitorCharts, ReadingRowChoosesItsText)
{
    // A cursor of -1 means nothing is hovered. The empty text then depends on the period, while
    // hovering an empty column names its time and says there is no reading.
    const QVariantMap empty = MonitorCharts::serie(0, QVariant(), {}, 0, "cpu", 42);
    EXPECT_EQ(MonitorCharts::leitura(empty, -1, 0, "cpu", 42).value("left").toString(), QStringLiteral("Juntando leituras…"));
    EXPECT_EQ(MonitorCharts::leitura(empty, -1, 1, "cpu", 42).value("left").toString(),
              QStringLiteral("Ainda sem histórico: o Varrelo guarda um ponto por minuto."));
    const QVariantMap hoveredEmpty = MonitorCharts::leitura(empty, 41, 0, "cpu", 42);
    EXPECT_EQ(hoveredEmpty.value("left").toString(), QStringLiteral("há 7 s"));
    EXPECT_EQ(hoveredEmpty.value("right").toString(), QStringLiteral("sem leitura"));

    // Six samples: the oldest three fall in column 40, the newest in 41.
    const QVariantMap live = MonitorCharts::serie(0, QVariantList{10.0, 10.0, 10.0, 50.0, 50.0, 50.0}, {}, 0, "cpu", 42);
    const QVariantMap calm = MonitorCharts::leitura(live, -1, 0, "cpu", 42);
    EXPECT_EQ(calm.value("left").toString(), QStringLiteral("média 30%"));
    EXPECT_EQ(calm.value("right").toString(), QStringLiteral("pico 50%"));
    EXPECT_EQ(MonitorCharts::leitura(live, 41, 0, "cpu", 42).value("right").toString(), QStringLiteral("50%"));
}

TEST(MonitorCharts, DotMatrixLightsRowsByValue)
{
    const QSizeF size(42, 100);
    const auto column = [&](qreal value, bool measured) {
        return DotMatrix::dots({value}, {measured}, 100, -1, 10, size);
    };
    // At 55 of 100 over ten rows, 5.5 rows light up: five in full and the sixth at half strength.
    // Lit dots also shrink from row to row, and a partial one shrinks further with the square root
    // of its fraction.
    const QList<ChartDot> half = column(55, true);
    ASSERT_EQ(half.size(), 10);
    const qreal d = 0.92 * std::min(42.0, 10.0);
    for (int j = 0; j < 5; ++j) {
        EXPECT_TRUE(half[j].lit);
        EXPECT_NEAR(half[j].rect.width(), (0.75 + 0.25 * (1 - j / 10.0)) * d, 1e-9);
    }
    EXPECT_TRUE(half[5].lit);
    EXPECT_NEAR(half[5].rect.width(), (0.75 + 0.25 * 0.5) * d * (0.35 + 0.65 * std::sqrt(0.5)), 1e-9);
    EXPECT_FALSE(half[6].lit);
    EXPECT_EQ(half[6].rect.size(), QSizeF(1.6, 1.6));
    EXPECT_DOUBLE_EQ(half[0].opacity, 0.92);

    // Values above the ceiling just fill the column, and an unmeasured 80 lights nothing.
    for (const ChartDot &dot : column(140, true))
        EXPECT_TRUE(dot.lit);
    for (const ChartDot &dot : column(0, true))
        EXPECT_FALSE(dot.lit);
    for (const ChartDot &dot : column(80, false))
        EXPECT_FALSE(dot.lit);
    // An index beyond `medido` is not measured.
    EXPECT_FALSE(DotMatrix::dots({80, 80}, {true}, 100, -1, 10, size)[10].lit);
    // Dots are stored column by column, so with ten rows index 10 opens the second column. Being
    // hovered raises its opacity from 0.92 to 1.
    EXPECT_DOUBLE_EQ(DotMatrix::dots({80, 80}, {true, true}, 100, 1, 10, size)[10].opacity, 1.0);
    EXPECT_TRUE(DotMatrix::dots({}, {}, 100, -1, 10, size).isEmpty());
}

TEST(MonitorCharts, MiniHistoryDots)
{
    const QSizeF size(46, 20);
    // There are 12 slots across the width. Size and height follow the share of the largest value:
    // 0 gives a dot of 2 at y 18, and the peak gives about 4.1 at y 4.
    const QList<ChartDot> dots = MiniDots::dots({0, 5}, size);
    ASSERT_EQ(dots.size(), 2);
    const qreal w = 46.0 / 12;
    // Right-aligned: the newest sits in the last slot.
    EXPECT_DOUBLE_EQ(dots[1].rect.left(), w * 11);
    EXPECT_DOUBLE_EQ(dots[0].rect.width(), 2);
    EXPECT_DOUBLE_EQ(dots[0].rect.center().y(), 18);
    EXPECT_NEAR(dots[1].rect.width(), (w - 1.5) * 0.9 + 2, 1e-9);
    EXPECT_NEAR(dots[1].rect.width(), 4.1, 0.05);
    EXPECT_DOUBLE_EQ(dots[1].rect.center().y(), 4);
    // Opacity follows the place among the dots given, not the slot: the second dot gets 2 / 12
    // although it sits in slot 12.
    EXPECT_DOUBLE_EQ(dots[1].opacity, 0.35 + 0.65 * 2 / 12);

    QList<qreal> many(20, 0.0);
    // Only 12 of the 20 values fit. With all of them zero, the dots rest on the baseline and no
    // division by a zero peak disturbs them.
    const QList<ChartDot> zeros = MiniDots::dots(many, size);
    ASSERT_EQ(zeros.size(), 12);
    EXPECT_DOUBLE_EQ(zeros.first().rect.left(), 0);
    EXPECT_NEAR(zeros.first().opacity, 0.404, 0.001);
    EXPECT_DOUBLE_EQ(zeros.last().opacity, 1);
    for (const ChartDot &dot : zeros)
        EXPECT_DOUBLE_EQ(dot.rect.center().y(), 18);
    EXPECT_TRUE(MiniDots::dots({}, size).isEmpty());
}

TEST(MonitorCharts, PanelToothStaysInsideTheCorners)
{
    // The tip must stay 26 + 16 = 42 away from either side, so on a width of 400 it is held
    // between 42 and 358.
    EXPECT_EQ(ToothOutline::tipX(400, 10, 26, 16), 42);
    EXPECT_EQ(ToothOutline::tipX(400, 390, 26, 16), 358);
    EXPECT_EQ(ToothOutline::tipX(400, 200, 26, 16), 200);
    // Too narrow: the upper bound wins.
    EXPECT_EQ(ToothOutline::tipX(60, 10, 26, 16), 18);

    // The tooth rises 11 above the panel, hence the negative top. The point at (1, 1) lies outside
    // because the corner is rounded.
    const QPainterPath path = ToothOutline::path(QSizeF(400, 200), 10, 26, 16, 11);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.top(), -11, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 200, 1e-9);
    EXPECT_NEAR(bounds.left(), 0, 1e-9);
    EXPECT_NEAR(bounds.right(), 400, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(42, -5)));
    EXPECT_FALSE(path.contains(QPointF(100, -5)));
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
}

// Lists of different length combine as if the shorter one were padded with zeros, so 0 - 1 gives
// the -1 at the end, and halfway from 10 to a missing value is 5.
TEST(MonitorCharts, AnimatedVectorArithmetic)
{
    EXPECT_EQ(VetorAnimado::add({1, 2, 3}, {1, 1, 1, 1, 1}), (QList<qreal>{2, 3, 4, 1, 1}));
    EXPECT_EQ(VetorAnimado::sub({1, 2}, {1, 1, 1}), (QList<qreal>{0, 1, -1}));
    EXPECT_TRUE(VetorAnimado::scale({}, 3).isEmpty());
    EXPECT_EQ(VetorAnimado::magnitudeSquared({}), 0);
    EXPECT_EQ(VetorAnimado::magnitudeSquared({3, 4}), 25);
    EXPECT_EQ(VetorAnimado::lerp({0, 10}, {10}, 0.5), (QList<qreal>{5, 5}));
}
