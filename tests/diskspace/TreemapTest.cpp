/*
 * Checks how a list of sizes becomes rectangles that fill an area, and how those rectangles are
 * labelled, coloured and inset. A table of cases feeds one parameterised test, which compares the
 * result position by position, so both geometry and input order are pinned. The plain tests after
 * it cover a zero among other values, the label threshold, the colour index and the blocks with
 * their margins. The functions under test are called as statics, so the tests share no state.
 */
#include "StorageNode.h"
#include "Treemap.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

struct LayoutCase
{
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique and made of characters gtest accepts there.
    const char *name;
    QList<double> values;
    QRectF rect;
    QList<QRectF> expected;
};

std::ostream &operator<<(std::ostream &os, const LayoutCase &c) { return os << c.name; }

class Squarify : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(Squarify, GivesTheRectanglesInInputOrder)
{
    const LayoutCase &c = GetParam();
    const QList<QRectF> got = Treemap::squarify(c.values, c.rect);
    // An assertion and not an expectation, since the loop would index past the shorter list if the
    // sizes differed.
    ASSERT_EQ(got.size(), c.expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // The tolerance covers the rounded figures in the table. In "paper", 4 and 3 share a row
        // across a width of 3, so the row is 7 / 3 = 2.3333 high and the 4 is 4 / 2.3333 = 1.7143
        // wide.
        EXPECT_NEAR(got[i].x(), c.expected[i].x(), 0.01);
        EXPECT_NEAR(got[i].y(), c.expected[i].y(), 0.01);
        EXPECT_NEAR(got[i].width(), c.expected[i].width(), 0.01);
        EXPECT_NEAR(got[i].height(), c.expected[i].height(), 0.01);
    }
}

// Degenerate input still gives one null rectangle per value, so callers can pair values and
// rectangles by index.
const QList<QRectF> zeros3 = {QRectF(), QRectF(), QRectF()};

INSTANTIATE_TEST_SUITE_P(
    Cases, Squarify,
    ::testing::Values(
        // A tie joins the row, and a square free area lays it as a column.
        LayoutCase{"tie", {1, 1}, {0, 0, 100, 100}, {{0, 0, 100, 50}, {0, 50, 100, 50}}},
        LayoutCase{"threeToOne", {3, 1}, {0, 0, 100, 100}, {{0, 0, 75, 100}, {75, 0, 25, 100}}},
        // The worked example of the squarified-treemap paper: rows {6, 6},
        // {4, 3}, then 2, 2 and 1 on their own, here at the paper's size...
        LayoutCase{"paper",
                   {6, 6, 4, 3, 2, 2, 1},
                   {0, 0, 6, 4},
                   {{0, 0, 3, 2},
                    {0, 2, 3, 2},
                    {3, 0, 1.7143, 2.3333},
                    {4.7143, 0, 1.2857, 2.3333},
                    {3, 2.3333, 1.2, 1.6667},
                    {4.2, 2.3333, 1.2, 1.6667},
                    {5.4, 2.3333, 0.6, 1.6667}}},
        // ...and a hundred times larger.
        LayoutCase{"paperLarge",
                   {6, 6, 4, 3, 2, 2, 1},
                   {0, 0, 600, 400},
                   {{0, 0, 300, 200},
                    {0, 200, 300, 200},
                    {300, 0, 171.43, 233.33},
                    {471.43, 0, 128.57, 233.33},
                    {300, 233.33, 120, 166.67},
                    {420, 233.33, 120, 166.67},
                    {540, 233.33, 60, 166.67}}},
        // A tall area lays its rows along the top; the origin carries over.
        LayoutCase{"tallAndOffset", {1, 1}, {10, 20, 50, 200}, {{10, 20, 50, 100}, {10, 120, 50, 100}}},
        // Order is kept, not sorted: the small value first takes the first row.
        LayoutCase{"unsorted", {1, 3}, {0, 0, 200, 100}, {{0, 0, 50, 100}, {50, 0, 150, 100}}},
        LayoutCase{"oneFillsAll", {42}, {0, 0, 300, 200}, {{0, 0, 300, 200}}},
        LayoutCase{"allZero", {0, 0, 0}, {0, 0, 100, 100}, zeros3},
        LayoutCase{"zeroWidth", {1, 2, 3}, {0, 0, 0, 100}, zeros3},
        LayoutCase{"zeroHeight", {1, 2, 3}, {0, 0, 100, 0}, zeros3},
        LayoutCase{"empty", {}, {0, 0, 100, 100}, {}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST(Squarify, AZeroAmongOthersGetsAnInvisibleBlockAndTheRestStillFill)
{
    const QList<QRectF> got = Treemap::squarify({5, 0, 5}, {0, 0, 200, 100});
    ASSERT_EQ(got.size(), 3);
    // Bounds the area instead of asking for exactly zero, which leaves room for a sliver. The two
    // fives must still cover the 20,000 between them.
    EXPECT_LT(got[1].width() * got[1].height(), 0.001);
    double area = 0;
    for (const QRectF &r : got)
        area += r.width() * r.height();
    EXPECT_NEAR(area, 200 * 100, 0.01);
}

TEST(Treemap, LabelNeedsMoreThan70By34)
{
    EXPECT_TRUE(Treemap::showsLabel({71, 35}));
    // Both limits are exclusive, and a generous height does not make up for a width of exactly 70.
    EXPECT_FALSE(Treemap::showsLabel({70, 100}));
    EXPECT_FALSE(Treemap::showsLabel({100, 34}));
}

TEST(Treemap, ColoursCycleBySiblingPositionAndTheFoldedNodeHasItsOwn)
{
    StorageNode folder(QStringLiteral("/h/a"), QStringLiteral("a"), true, false, 100);
    StorageNode folded(QStringLiteral("/h"), QStringLiteral("Arquivos menores"), false, true, 1);
    // There are seven colour pairs, so position 7 gives 7 mod 7 = 0. The folded node answers -1
    // whatever its position.
    EXPECT_EQ(Treemap::pairIndex(&folder, 0), 0);
    EXPECT_EQ(Treemap::pairIndex(&folder, 6), 6);
    EXPECT_EQ(Treemap::pairIndex(&folder, 7), 0); // the eighth wraps
    EXPECT_EQ(Treemap::pairIndex(&folder, 8), 1);
    EXPECT_EQ(Treemap::pairIndex(&folded, 2), -1);
}

TEST(Treemap, BlocksAreInsetByOnePointAndNeverNegative)
{
    // The 1000 takes the whole 300 by 200, and one point off each side leaves 298 by 198. The 0
    // has no room for a margin, so its sides must stop at 0 and not go below it.
    const QList<QRectF> blocks = Treemap::blocks({1000, 0}, QSizeF(300, 200));
    ASSERT_EQ(blocks.size(), 2);
    const QRectF first = blocks[0];
    EXPECT_NEAR(first.x(), 1, 0.01);
    EXPECT_NEAR(first.y(), 1, 0.01);
    EXPECT_NEAR(first.width(), 298, 0.01);
    EXPECT_NEAR(first.height(), 198, 0.01);
    const QRectF second = blocks[1];
    EXPECT_EQ(second.width(), 0);
    EXPECT_EQ(second.height(), 0);
}

} // namespace
