/*
 * Exercises the monitor page in two ways. Most cases open the real application on that page, wait
 * for its first reading of the machine, then click or set properties and compare the item tree
 * with the model. The two cases about reordering rows instead lay a separately created QML
 * component over the same window and feed it a model by hand, so that the order of the groups is
 * known. As items appear, move and go over several frames, the helpers poll for them rather than
 * look once.
 */
#include "AppContext.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "MonitorModel.h"
#include "RootController.h"
#include "TempHome.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The monitor page in the real window, reading this machine.
class MonitorWindow : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the cases can count on an exposed
    // window and a model that has loaded. Reading the machine gets up to 20 seconds.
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
        // A hidden item ends the search of its whole subtree, so a button in a closed dialog is
        // passed over in favour of its namesake in the open one. Opacity is checked only on the
        // named item, not on its ancestors.
        if (!from->isVisible())
            return nullptr;
        if (from->objectName() == name && from->opacity() > 0)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = shown(child, name))
                return found;
        return nullptr;
    }

    // Polls until the item shows and returns the pointer from the successful look, or null once
    // the wait runs out, so callers must check it.
    QQuickItem *visibleItem(const QString &name) const
    {
        QQuickItem *found = nullptr;
        const bool seen = waitUntil([&] { return (found = shown(app->window()->contentItem(), name)) != nullptr; });
        return seen ? found : nullptr;
    }

    // Maps the centre to scene coordinates, as the click is delivered to the window and not to the
    // item. A null target fails the test but returns only from this helper; the caller carries on.
    void click(QQuickItem *target) const
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

// A model fed by hand: the panel's list holds exactly the groups given.
std::unique_ptr<MonitorModel> handFedModel()
{
    MonitorModel::Services s;
    s.pass = [](const MonitorModel::Plan &) { return MonitorModel::Pass{}; };
    s.loadHistory = [] { return QList<PontoMinuto>{}; };
    s.readPoint = []() -> std::optional<PontoMinuto> { return std::nullopt; };
    s.saveHistory = [](const QList<PontoMinuto> &) { return true; };
    s.appActive = [] { return true; };
    s.cores = [] { return 1; };
    s.arguments = [] { return QStringList{}; };
    return std::make_unique<MonitorModel>(s);
}

// Two groups with fixed ids, proc:a and proc:b, of one process each. Only the CPU figures vary, so
// cpuPass(50, 10) puts a first and cpuPass(1, 100) puts b first.
MonitorModel::Pass cpuPass(double a, double b)
{
    auto group = [](const QString &id, qint32 pid, double cpu) {
        ProcInfo p;
        p.pid = pid;
        p.path = QStringLiteral("/bin/") + id;
        p.cpu = cpu;
        p.uid = getuid();
        return AppGroup{QStringLiteral("proc:") + id, id, std::nullopt, {p}};
    };
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    pass.groups = {group("a", 101, a), group("b", 102, b)};
    return pass;
}

// The usage row showing that group, found by what it shows.
QQuickItem *rowShowing(QQuickItem *from, const QString &id)
{
    // A property the item lacks reads as an invalid QVariant, so only items that have both the
    // hover flag and a matching group id count as rows.
    const QVariant shown = from->property("item");
    if (from->property("dentro").isValid() && shown.toMap().value("id").toString() == id)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = rowShowing(child, id))
            return found;
    return nullptr;
}

} // namespace

TEST_F(MonitorWindow, AHoveredUsageRowStaysWithItsGroupWhenTheListReorders)
{
    // Declared before the component made from it, so the model is destroyed after the panel that
    // reads it.
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    fed->selecionar(Recurso::cpu);
    ASSERT_EQ(fed->itens().size(), 2);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:a"));

    QQmlComponent component(qmlEngine(app->window()->contentItem()));
    component.setData("import Varrelo.Monitor\nDetalheRecurso { z: 100; width: 900 }", QUrl("qrc:/MonitorWindowTest.qml"));
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"model", QVariant::fromValue(fed.get())}, {"recurso", "cpu"}}));
    ASSERT_NE(made, nullptr) << qPrintable(component.errorString());
    auto *panel = qobject_cast<QQuickItem *>(made.get());
    // This sets only the visual parent; the unique_ptr still owns the panel and removes it from
    // the window at the end of the test.
    panel->setParentItem(app->window()->contentItem());

    QQuickItem *a = nullptr;
    // Waits for full opacity as well as for the row, so the position taken next is not from a
    // panel still fading in.
    ASSERT_TRUE(waitUntil([&] { return (a = rowShowing(panel, "proc:a")) && panel->opacity() == 1; }));
    const QPointF centre = a->mapToScene(QPointF(a->width() / 2, 20));
    QTest::mouseMove(app->window(), centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return a->property("dentro").toBool(); }));

    fed->aplicar(cpuPass(1, 100), true);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:b"));
    // The pointer has not moved, and the rows are looked up again by group. Had the rows kept
    // their places and merely swapped contents, the hover would now be found on b.
    EXPECT_TRUE(rowShowing(panel, "proc:a")->property("dentro").toBool());
    EXPECT_FALSE(rowShowing(panel, "proc:b")->property("dentro").toBool());
}

TEST_F(MonitorWindow, TheMemoryStripSlidesItsRowsToANewOrder)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass(1, 1);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);

    QQmlComponent component(qmlEngine(app->window()->contentItem()));
    component.setData("import Varrelo.Monitor\nMonitorOverview { z: 100; width: 1000; height: 900 }", QUrl("qrc:/MonitorWindowTest.qml"));
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"model", QVariant::fromValue(fed.get())}}));
    ASSERT_NE(made, nullptr) << qPrintable(component.errorString());
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    overview->setParentItem(app->window()->contentItem());
    QQuickItem *a = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (a = findItem(overview, "topApp_proc:a")) != nullptr; }));
    // The second row's offset is the distance a must travel, since a starts at 0.
    const qreal step = findItem(overview, "topApp_proc:b")->y();
    ASSERT_GT(step, 0);
    EXPECT_EQ(a->y(), 0);

    // The swap carries the memory figures along, so they are set again: b now has 900000000 and a
    // 100000000, which reverses the order.
    std::swap(pass.groups[0], pass.groups[1]);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);
    // The same row travels down to its new place rather than showing another group.
    EXPECT_EQ(findItem(overview, "topApp_proc:a"), a);
    // Still short of its place right after the update, then seen between the two places, then
    // exactly there: a jump would fail the first two checks.
    EXPECT_LT(a->y(), step);
    EXPECT_TRUE(waitUntil([&] { return a->y() > 0 && a->y() < step; }));
    EXPECT_TRUE(waitUntil([&] { return a->y() == step; }));
}

TEST_F(MonitorWindow, SamplesOnlyWhileShown)
{
    EXPECT_TRUE(model()->timer());
    app->context()->root()->select("storage");
    // Leaving the page stops the sampling and removes the page's items; the model lives in the
    // application's context and keeps its loaded state.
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
    // The strip stays in the item tree while hidden, so it can be asked directly. The usage list
    // is different: closing the panel takes it out of the tree, hence the wait for null below.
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
    // Whether this machine runs any servers is unknown, so either the empty notice or the summary
    // will do.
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
    // Functions declared in QML take their arguments as QVariant, hence the wrapping. The group
    // has no processes, and the second argument asks for the forced form.
    QMetaObject::invokeMethod(view, "pedirFechar", Q_ARG(QVariant, group), Q_ARG(QVariant, true));
    QQuickItem *cancel = visibleItem("confirmCancel");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(waitUntil([&] { return view->property("toQuit").isNull() || !view->property("toQuit").isValid(); }));
    // Cancelling drops the pending group but leaves the forced flag as the request set it.
    EXPECT_TRUE(view->property("forcar").toBool());
}
