/*
 * Checks the table of modules that the application's navigation rests on: raw strings convert to
 * modules and back, titles and symbols exist, and the navigation lists are complete. The cases
 * loop over the full list of modules, so a newly added one is covered without touching the loops.
 */
#include "Module.h"
#include "ModulesBridge.h"
#include "Symbols.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(Module, FromRawIsExactAndCaseSensitive)
{
    struct Case {
        const char *raw;
        std::optional<Module> expected;
    };
    const Case cases[] = {
        {"largeFiles", Module::largeFiles}, {"largefiles", std::nullopt}, {"LargeFiles", std::nullopt},
        {"", std::nullopt},                 {"monitor", Module::monitor}, {"Monitor", std::nullopt},
        {"smartCare", Module::smartCare},   {" monitor", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Modules::fromRaw(c.raw), c.expected) << c.raw;
    // The round trip also proves that no two modules share a raw value, since one string could not
    // convert back to both.
    for (Module m : Modules::allCases)
        EXPECT_EQ(Modules::fromRaw(Modules::rawValue(m)), m);
}

// Every page has its own title and an icon that is really drawn, and the
// views' bridge answers the same by raw value.
TEST(Module, EveryModuleHasItsTitleAndADrawnSymbol)
{
    // A repeated title collapses in the set, so the size check below fails if two modules share
    // one.
    QSet<QString> titles;
    for (Module m : Modules::allCases) {
        const QString raw = Modules::rawValue(m);
        EXPECT_FALSE(Modules::title(m).isEmpty()) << raw.toStdString();
        titles.insert(Modules::title(m));
        EXPECT_FALSE(Symbols::resource(Modules::symbol(m)).isEmpty()) << raw.toStdString();
        EXPECT_EQ(ModulesBridge::title(raw), Modules::title(m));
        EXPECT_EQ(ModulesBridge::symbol(raw), Modules::symbol(m));
    }
    EXPECT_EQ(titles.size(), qsizetype(Modules::allCases.size()));
    EXPECT_EQ(ModulesBridge::title("nada"), QString());
}

// The navigation order and the side panel each hold every module exactly once.
TEST(Module, OrdersHoldEveryModuleOnce)
{
    const QSet<Module> every(Modules::allCases.begin(), Modules::allCases.end());
    EXPECT_EQ(QSet<Module>(Modules::order.begin(), Modules::order.end()), every);

    QList<Module> grouped;
    for (const auto &s : Modules::sidebarSections())
        grouped += s.modules;
    // The count catches a module listed in two sections, which the set comparison below would
    // hide; the set catches one that is missing.
    EXPECT_EQ(grouped.size(), qsizetype(Modules::allCases.size()));
    EXPECT_EQ(QSet<Module>(grouped.begin(), grouped.end()), every);
}
