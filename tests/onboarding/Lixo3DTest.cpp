/*
 * Checks the fixed table of junk items and the way they are scattered over a screen. espalhar
 * takes the screen's width, height and a depth, and returns one placed item for each table row;
 * its `row` leads back to the table for the size. Positions are measured from the screen's centre.
 */
#include "Lixo3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

TEST(Lixo3D, TableHoldsTwentyTwoItemsWorth31_9)
{
    const auto &t = Lixo3D::table();
    ASSERT_EQ(t.size(), 22u);
    // The start value must be 0.0: an integer 0 would make accumulate cut the fraction off after
    // each item.
    const double sum = std::accumulate(t.begin(), t.end(), 0.0, [](double s, const Lixo3D::Item &i) { return s + i.gb; });
    EXPECT_NEAR(sum, 31.9, 1e-9);
    EXPECT_EQ(t[0].icone, QStringLiteral("app:com.google.Chrome|pasta"));
    EXPECT_EQ(t[20].icone, QStringLiteral("lixeira"));
}

TEST(Lixo3D, ScatterIsTheSameEveryRunAndKeepsItsDistances)
{
    const float W = 1440, H = 900;
    const auto a = Lixo3D::espalhar(W, H, -62);
    const auto b = Lixo3D::espalhar(W, H, -62);
    ASSERT_EQ(a.size(), 22u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].angles, b[i].angles);
        EXPECT_EQ(a[i].position[2], -62);
        EXPECT_LE(std::fabs(a[i].position[0]), W * 0.43f);
        // On this screen the middle 520 units stay empty above y = 216. Items also stay within
        // 619.2 of the centre sideways and more than 117 apart.
        EXPECT_FALSE(std::fabs(a[i].position[0]) < 260 && a[i].position[1] > 0.24f * H) << i;
        for (size_t k = 0; k < i; ++k)
            EXPECT_GT(std::hypot(a[i].position[0] - a[k].position[0], a[i].position[1] - a[k].position[1]),
                      std::min(W, H) * 0.13f);
    }
}

TEST(Lixo3D, TinyScreenStillPlacesEveryItem)
{
    // Spacing is not checked here, only that all items are placed inside the half sizes of 60 and
    // 40.
    const auto items = Lixo3D::espalhar(120, 80, -62);
    ASSERT_EQ(items.size(), 22u);
    for (const auto &c : items) {
        EXPECT_LE(std::fabs(c.position[0]), 60);
        EXPECT_LE(std::fabs(c.position[1]), 40);
    }
}

TEST(Lixo3D, ScaleGrowsWithSizeUpToFiveGigabytes)
{
    const float H = 1100;
    const auto items = Lixo3D::espalhar(1600, H, -62);
    const auto &t = Lixo3D::table();
    for (const auto &c : items) {
        const double gb = t[size_t(c.row)].gb;
        EXPECT_NEAR(c.escala, std::min(gb, 5.0) * 0.09 + 0.95, 1e-5) << c.row;
        EXPECT_FLOAT_EQ(c.raio, 42 * c.escala);
    }
    EXPECT_NEAR(items[9].escala, 1.40, 1e-5); // 5.3 GB is capped at 5
}
