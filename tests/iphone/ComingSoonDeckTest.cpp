/*
 * Drives a deck of sample cards through its throws and checks what each one leaves behind: the
 * card in flight, the lit button and the running total of freed bytes. The first test is one
 * continuous sequence on a single deck, so its steps depend on their order. The second checks the
 * static functions that place a card and decide whether a button stays lit.
 */
#include "ComingSoonDeck.h"

#include <gtest/gtest.h>

TEST(ComingSoonDeck, SwipesLightTheirSideAndCountTheDeleted)
{
    ComingSoonDeck deck;
    EXPECT_FALSE(deck.xmarkLit());
    EXPECT_FALSE(deck.heartLit());

    deck.jogar();
    EXPECT_EQ(deck.voando(), (FlyingCard{0, false}));
    EXPECT_TRUE(deck.xmarkLit());
    EXPECT_FALSE(deck.heartLit());
    EXPECT_EQ(deck.liberado(), 4'200'000);
    EXPECT_FALSE(deck.card(0)["kept"].toBool());

    deck.jogar();
    EXPECT_EQ(deck.voando(), (FlyingCard{1, true}));
    EXPECT_TRUE(deck.heartLit());
    EXPECT_FALSE(deck.xmarkLit());
    // A kept card leaves the total as it was.
    EXPECT_EQ(deck.liberado(), 4'200'000);
    EXPECT_TRUE(deck.card(1)["kept"].toBool());

    // Five more throws make seven. The next seven add the same 623,000,000 again, so the total
    // carries on across laps.
    for (int i = 2; i < 7; ++i)
        deck.jogar();
    EXPECT_EQ(deck.liberado(), 623'000'000);
    EXPECT_EQ(deck.card(deck.topo())["rotulo"].toString(), "Print de 2023");
    for (int i = 0; i < 7; ++i)
        deck.jogar();
    EXPECT_EQ(deck.liberado(), 1'246'000'000);
}

TEST(ComingSoonDeck, CardPoses)
{
    const std::optional<FlyingCard> wentLeft = FlyingCard{4, false};
    const std::optional<FlyingCard> wentRight = FlyingCard{4, true};
    struct Case {
        int index;
        std::optional<FlyingCard> flying;
        CardPose pose;
    };
    const Case cases[] = {
        {4, wentLeft, {1.0, -330, -30, -22, 0, -4}},
        {4, wentRight, {1.0, 330, -30, 22, 0, -4}},
        {5, wentRight, {1.0, 0, 0, 0, 1, -5}},
        {6, wentRight, {0.95, 0, 14, 0, 1, -6}},
        {7, std::nullopt, {0.9, 0, 28, 0, 0.6, -7}},
    };
    for (const Case &c : cases) {
        // With card 5 on top, each step behind shrinks by 0.05 and drops by 14.
        const CardPose p = ComingSoonDeck::pose(c.index, 5, c.flying);
        EXPECT_DOUBLE_EQ(p.scale, c.pose.scale) << c.index;
        EXPECT_EQ(p.dx, c.pose.dx) << c.index;
        EXPECT_EQ(p.dy, c.pose.dy) << c.index;
        EXPECT_EQ(p.rotation, c.pose.rotation) << c.index;
        EXPECT_EQ(p.opacity, c.pose.opacity) << c.index;
        EXPECT_EQ(p.z, c.pose.z) << c.index;
    }
    // A button stays lit only while the card it sent is the one just gone.
    EXPECT_TRUE(ComingSoonDeck::lit(true, 5, wentRight));
    EXPECT_FALSE(ComingSoonDeck::lit(true, 6, wentRight));
}
