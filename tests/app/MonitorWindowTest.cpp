#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "MonitorModel.h"
#include "RootController.h"
#include "TempHome.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The monitor page in the real window, reading this machine.
class MonitorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", "monitor"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        ASSERT_TRUE(waitUntil([&] { return model()->loaded(); }, std::chrono::seconds(20)));
    }
    void TearDown() override { app.reset(); }

    MonitorModel *model() const { return app->context()->monitor(); }
    QQuickItem *item(const QString &name) const { return findItem(app->window()->contentItem(), name); }
    QQuickItem *page() const { return item("monitorView"); }

    // The first shown item of that name (both dialogs have the same buttons).
    static QQuickItem *shown(QQuickItem *from, const QString &name)
    {
        if (!from->isVisible())
            return nullptr;
        if (from->objectName() == name && from->opacity() > 0)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = shown(child, name))
                return found;
        return nullptr;
    }

    QQuickItem *visibleItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool seen = waitUntil([&] { return (found = shown(app->window()->contentItem(), name)) != nullptr; });
        return seen ? found : nullptr;
    }

    void click(QQuickItem *target) const
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(MonitorWindow, SamplesOnlyWhileShown)
{
    EXPECT_TRUE(model()->timer());
    app->context()->root()->select("storage");
    ASSERT_TRUE(waitUntil([&] { return !model()->timer(); }));
    EXPECT_EQ(page(), nullptr);
    app->context()->root()->select("monitor");
    ASSERT_TRUE(waitUntil([&] { return page() != nullptr; }));
    EXPECT_TRUE(model()->timer());
    // Already loaded: the cards show at once.
    EXPECT_NE(visibleItem("card_cpu"), nullptr);
}

TEST_F(MonitorWindow, ACardOpensItsPanelAndClosesItAgain)
{
    QQuickItem *cpu = visibleItem("card_cpu");
    ASSERT_NE(cpu, nullptr);
    for (const char *card : {"card_memoria", "card_disco", "card_rede"})
        EXPECT_NE(item(card), nullptr) << card;
    EXPECT_NE(visibleItem("memoryStrip"), nullptr);

    click(cpu);
    ASSERT_TRUE(waitUntil([&] { return model()->selecionadoRaw() == "cpu"; }));
    EXPECT_NE(visibleItem("usageList"), nullptr);
    EXPECT_NE(visibleItem("graficoPontos"), nullptr);
    EXPECT_FALSE(item("memoryStrip")->isVisible());

    click(item("card_cpu"));
    ASSERT_TRUE(waitUntil([&] { return model()->selecionadoRaw().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return item("usageList") == nullptr; }));
}

TEST_F(MonitorWindow, TabsShowGaugesAndTellTheModelAboutServers)
{
    QQuickItem *view = page();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(item("monitorGauges")->isVisible());
    EXPECT_FALSE(model()->verServidores());

    view->setProperty("tab", 2);
    EXPECT_TRUE(model()->verServidores());
    EXPECT_NE(visibleItem("monitorGauges"), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        const QQuickItem *empty = item("serversEmpty");
        const QQuickItem *summary = item("serversSummary");
        return (empty && empty->isVisible()) || (summary && summary->isVisible());
    }));

    view->setProperty("tab", 1);
    EXPECT_FALSE(model()->verServidores());
    EXPECT_NE(visibleItem("appsList"), nullptr);
}

TEST_F(MonitorWindow, CancellingAConfirmationClearsOnlyItsOwnRequest)
{
    QQuickItem *view = page();
    ASSERT_NE(view, nullptr);
    const QVariantMap group{{"id", "proc:nothing"}, {"name", "nada"}, {"processes", QVariantList{}}, {"canQuit", false}, {"canStop", true}};
    QMetaObject::invokeMethod(view, "pedirFechar", Q_ARG(QVariant, group), Q_ARG(QVariant, true));
    QQuickItem *cancel = visibleItem("confirmCancel");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(waitUntil([&] { return view->property("toQuit").isNull() || !view->property("toQuit").isValid(); }));
    EXPECT_TRUE(view->property("forcar").toBool());
}
