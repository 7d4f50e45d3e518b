#include "Module.h"
#include "ModulesBridge.h"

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
    for (Module m : Modules::allCases)
        EXPECT_EQ(Modules::fromRaw(Modules::rawValue(m)), m);
}

TEST(Module, TitlesAndSymbols)
{
    EXPECT_EQ(Modules::title(Module::storage), QString::fromUtf8("Mapa de espaço"));
    EXPECT_EQ(Modules::title(Module::launchItems), QString::fromUtf8("Itens de início"));
    EXPECT_EQ(Modules::symbol(Module::uninstaller), "shippingbox.and.arrow.backward");
    EXPECT_EQ(ModulesBridge::title("iphone"), "Meu iPhone");
    EXPECT_EQ(ModulesBridge::title("nada"), QString());
}

TEST(Module, OrdersHoldEveryModuleOnce)
{
    EXPECT_EQ(Modules::allCases.front(), Module::smartCare);
    EXPECT_EQ(Modules::allCases.back(), Module::iphone);
    EXPECT_EQ(Modules::order[0], Module::smartCare);
    EXPECT_EQ(Modules::order[1], Module::iphone);
    EXPECT_EQ(Modules::order.back(), Module::rastros);

    QSet<Module> inOrder(Modules::order.begin(), Modules::order.end());
    EXPECT_EQ(inOrder.size(), 10);

    QList<Module> grouped;
    for (const auto &s : Modules::sidebarSections())
        grouped += s.modules;
    EXPECT_EQ(grouped.size(), 10);
    EXPECT_EQ(QSet<Module>(grouped.begin(), grouped.end()).size(), 10);

    const auto &sections = Modules::sidebarSections();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_TRUE(sections[0].title.isEmpty());
    EXPECT_EQ(sections[1].title, "Limpar");
    EXPECT_EQ(sections[1].modules, (QList<Module>{Module::cleanup, Module::rastros, Module::uninstaller,
                                                   Module::duplicates, Module::largeFiles}));
    EXPECT_EQ(sections[2].title, "Entender");
    EXPECT_EQ(sections[2].modules, (QList<Module>{Module::monitor, Module::storage, Module::launchItems}));
}
