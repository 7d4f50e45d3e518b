/*
 * Checks how RootController starts and how its row selection behaves: the page picked from the
 * arguments, whether the first-use screen shows, and when a haptic tick is logged. Stored settings
 * carry state from one controller to the next within a test, so they are written, or the earlier
 * controller closed, before the next one is built.
 */
#include "Haptics.h"
#include "RootController.h"
#include "Settings.h"
#include "TempHome.h"

#include <gtest/gtest.h>

TEST(RootController, InitialSelectionFromTheFirstAbrir)
{
    struct Case {
        QStringList args;
        Module expected;
    };
    const Case cases[] = {
        {{"varrelo", "--abrir", "monitor"}, Module::monitor},
        {{"varrelo", "--abrir"}, Module::smartCare},
        {{"varrelo", "--abrir", "Monitor"}, Module::smartCare},
        {{"varrelo", "--abrir", "storage", "--abrir", "monitor"}, Module::storage},
        {{"varrelo", "--abrir", "nada"}, Module::smartCare},
        {{"varrelo"}, Module::smartCare},
        {{"varrelo", "--primeiro-uso", "--abrir", "iphone"}, Module::iphone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RootController::initialSelection(c.args), c.expected) << c.args.join(' ').toStdString();
}

TEST(RootController, FirstUseScreenCondition)
{
    struct Case {
        bool forced;
        bool diskSeen;
        bool access;
        bool shown;
    };
    // The rows amount to forced || (!diskSeen && !access): the argument wins over both other
    // values, and without it either one alone hides the screen.
    const Case cases[] = {
        {false, false, true, false}, {false, false, false, true}, {false, true, false, false},
        {true, true, true, true},    {true, false, true, true},
    };
    for (const Case &c : cases) {
        // A fresh home for each case keeps a stored diskSeen from reaching the next one.
        TempHome home;
        Settings::setBool(Settings::primeiroUsoDiscoVisto, c.diskSeen);
        QStringList args{"varrelo"};
        if (c.forced)
            args << "--primeiro-uso";
        RootController root(args, c.access);
        EXPECT_EQ(root.showsFirstUse(), c.shown) << c.forced << c.diskSeen << c.access;
    }
}

TEST(RootController, ClosingTheFirstUseScreenIsRemembered)
{
    TempHome home;
    {
        RootController root({"varrelo", "--primeiro-uso"}, false);
        ASSERT_TRUE(root.showsFirstUse());
        root.closeFirstUse();
        EXPECT_FALSE(root.showsFirstUse());
    }
    EXPECT_TRUE(Settings::boolValue(Settings::primeiroUsoDiscoVisto));
    // Access stays false here because true would hide the screen by itself and prove nothing about
    // the stored setting.
    RootController next({"varrelo"}, false);
    EXPECT_FALSE(next.showsFirstUse());
}

TEST(RootController, RowSelectionTicksOnlyOnAChange)
{
    TempHome home;
    RootController root({"varrelo"}, true);
    Haptics::clearLog();

    root.select("smartCare");
    EXPECT_TRUE(Haptics::log().empty());

    root.select("monitor");
    EXPECT_EQ(root.selection(), Module::monitor);
    EXPECT_TRUE(root.selectionAnimated());
    EXPECT_EQ(Haptics::log().size(), 1u);

    root.setSelection(std::nullopt, false);
    EXPECT_EQ(root.page(), "smartCare");
    EXPECT_EQ(root.selectionRaw(), QString());
    root.select("monitor");
    // One tick more than before, so clearing the selection with setSelection logged none, although
    // the page shown had already changed.
    EXPECT_EQ(Haptics::log().size(), 2u);

    // Names match by case: this one is ignored, with no tick and no change of page.
    root.select("Monitor");
    EXPECT_EQ(root.selection(), Module::monitor);
    EXPECT_EQ(Haptics::log().size(), 2u);
}
