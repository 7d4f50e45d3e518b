#include "AppContext.h"
#include "Children.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "MonitorModel.h"
#include "RootController.h"
#include "TempHome.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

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

// Calls `look` on this thread after each frame the window shows, while it
// lives: what a frame showed, all its layout done, even when a loaded machine
// draws few frames for an animation.
class EachFrame
{
public:
    EachFrame(QQuickWindow *window, std::function<void()> look)
        : m_connection(QObject::connect(window, &QQuickWindow::frameSwapped, window, std::move(look), Qt::QueuedConnection))
    {
    }
    ~EachFrame() { QObject::disconnect(m_connection); }
    EachFrame(const EachFrame &) = delete;
    EachFrame &operator=(const EachFrame &) = delete;

private:
    QMetaObject::Connection m_connection;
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

// A pass whose groups, named a, b…, use that much CPU, in that order.
MonitorModel::Pass cpuPass(const QList<std::pair<QString, double>> &groups)
{
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    qint32 pid = 100;
    for (const auto &[id, cpu] : groups) {
        ProcInfo p;
        p.pid = ++pid;
        p.path = QStringLiteral("/bin/") + id;
        p.cpu = cpu;
        p.uid = getuid();
        pass.groups.append(AppGroup{QStringLiteral("proc:") + id, id, std::nullopt, {p}});
    }
    return pass;
}

MonitorModel::Pass cpuPass(double a, double b) { return cpuPass({{"a", a}, {"b", b}}); }

// A view of the monitor module made over a hand-fed model, shown above the page.
std::unique_ptr<QObject> makeView(QQuickWindow *window, const QByteArray &qml, MonitorModel *fed,
                                  QVariantMap properties = {})
{
    QQmlComponent component(qmlEngine(window->contentItem()));
    component.setData("import QtQuick\nimport Varrelo.Monitor\n" + qml, QUrl("qrc:/MonitorWindowTest.qml"));
    if (fed)
        properties.insert("model", QVariant::fromValue(fed));
    std::unique_ptr<QObject> made(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    if (made)
        qobject_cast<QQuickItem *>(made.get())->setParentItem(window->contentItem());
    return made;
}

// The panel's content made for that resource; the newest when two are.
QQuickItem *contentOf(QQuickItem *panelContent, const QString &recurso)
{
    QQuickItem *found = nullptr;
    for (QQuickItem *child : panelContent->childItems())
        if (child->property("recurso").toString() == recurso)
            found = child;
    return found;
}

// The usage row showing that group, found by what it shows.
QQuickItem *rowShowing(QQuickItem *from, const QString &id)
{
    const QVariant shown = from->property("item");
    if (from->property("dentro").isValid() && shown.toMap().value("id").toString() == id)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = rowShowing(child, id))
            return found;
    return nullptr;
}

// The process of that pid in the model's last pass, if it is there.
std::optional<ProcInfo> inGroups(const MonitorModel *model, pid_t pid)
{
    for (const AppGroup &g : model->groupList())
        for (const ProcInfo &p : g.processes)
            if (p.pid == pid)
                return p;
    return std::nullopt;
}

// The dev-server row showing that pid.
QQuickItem *serverRowOf(QQuickItem *from, pid_t pid)
{
    return findItemWhere(from, [pid](const QQuickItem *item) {
        const QVariant server = item->property("server");
        return server.isValid() && server.toMap().value("process").toMap().value("pid").toInt() == pid;
    });
}

} // namespace

TEST_F(MonitorWindow, AServerStartedThroughAWrapperShowsAsWhatItRunsAndStopsFromThePage)
{
    // A wrapper shell that a pass lists first, which then execs the server,
    // as `sh -c 'exec python3 -m http.server'` and version managers' shims do.
    QTemporaryDir dir;
    const QByteArray flag = QFile::encodeName(dir.filePath("go"));
    const pid_t child = Children::spawn(
        ("while [ ! -e " + flag + " ]; do sleep 0.05; done; exec python3 -m http.server 0 --bind 127.0.0.1").constData());
    ASSERT_TRUE(waitUntil([&] { return inGroups(model(), child).has_value(); }, std::chrono::seconds(30)));
    ASSERT_FALSE(inGroups(model(), child)->path.contains("python"));
    QFile(dir.filePath("go")).open(QIODevice::WriteOnly);

    page()->setProperty("tab", 2);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = serverRowOf(app->window()->contentItem(), child)) != nullptr; },
                          std::chrono::seconds(30)));
    QQuickItem *detail = findItem(row, "serverDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->property("text").toString().startsWith("python3")) << detail->property("text").toString().toStdString();

    // Its start-up may read as work for a pass; then it offers "Parar…".
    QQuickItem *stop = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = serverRowOf(app->window()->contentItem(), child);
        stop = row ? shown(row, "stopButton") : nullptr;
        return stop != nullptr;
    }, std::chrono::seconds(30)));
    click(stop);
    QQuickItem *confirm = visibleItem("confirmAction");
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    EXPECT_TRUE(waitUntil([&] { return !Children::running(child); }));
    EXPECT_EQ(shown(app->window()->contentItem(), "refusalAlert"), nullptr);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(MonitorWindow, AStopLeftRunningBecauseTheProcessChangedSaysWhy)
{
    const pid_t child = Children::spawn("exec sleep 30");
    std::optional<ProcessEntry> entry;
    ASSERT_TRUE(waitUntil([&] { return (entry = Children::listed(child)) && entry->path.endsWith("sleep"); }));
    DevServer server;
    server.process = ProcessScanner::fromEntry(*entry);
    server.process.executable = "/usr/bin/dash";
    server.project = QStringLiteral("site");
    model()->stop(server);

    QQuickItem *title = visibleItem("alertTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Não deu pra encerrar site"));
    EXPECT_TRUE(Children::running(child));
    click(visibleItem("alertOk"));
    EXPECT_TRUE(waitUntil([&] { return !model()->refusal(); }));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(MonitorWindow, AHoveredUsageRowStaysWithItsGroupWhenTheListReorders)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    fed->selecionar(Recurso::cpu);
    ASSERT_EQ(fed->itens().size(), 2);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:a"));

    std::unique_ptr<QObject> made = makeView(app->window(), "DetalheRecurso { z: 100; width: 900 }", fed.get(), {{"recurso", "cpu"}});
    ASSERT_NE(made, nullptr);
    auto *panel = qobject_cast<QQuickItem *>(made.get());

    QQuickItem *a = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (a = rowShowing(panel, "proc:a")) && panel->opacity() == 1; }));
    const QPointF centre = a->mapToScene(QPointF(a->width() / 2, 20));
    QTest::mouseMove(app->window(), centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return a->property("dentro").toBool(); }));

    fed->aplicar(cpuPass(1, 100), true);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:b"));
    EXPECT_TRUE(rowShowing(panel, "proc:a")->property("dentro").toBool());
    EXPECT_FALSE(rowShowing(panel, "proc:b")->property("dentro").toBool());
}

TEST_F(MonitorWindow, TheMemoryStripSlidesItsRowsToANewOrderAndFadesGroupsInAndOut)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass(1, 1);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);

    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *a = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (a = findItem(overview, "topApp_proc:a")) != nullptr; }));
    const qreal step = findItem(overview, "topApp_proc:b")->y();
    ASSERT_GT(step, 0);
    EXPECT_EQ(a->y(), 0);

    std::swap(pass.groups[0], pass.groups[1]);
    pass.groups[0].processes[0].memory = 900000000;
    pass.groups[1].processes[0].memory = 100000000;
    fed->aplicar(pass, true);
    // The same row travels down to its new place rather than showing another group.
    EXPECT_EQ(findItem(overview, "topApp_proc:a"), a);
    EXPECT_LT(a->y(), step);
    EXPECT_TRUE(waitUntil([&] { return a->y() > 0 && a->y() < step; }));
    EXPECT_TRUE(waitUntil([&] { return a->y() == step; }));

    // b drops out: its row fades where it stood, still showing b, as a takes its place.
    MonitorModel::Pass alone = cpuPass({{"a", 1}});
    alone.groups[0].processes[0].memory = 900000000;
    fed->aplicar(alone, true);
    QPointer<QQuickItem> b = findItem(overview, "topApp_proc:b");
    ASSERT_FALSE(b.isNull());
    bool bFaded = false;
    bool bKeptItsGroup = true;
    EXPECT_TRUE(waitUntil([&] {
        if (b) {
            bFaded |= b->opacity() > 0 && b->opacity() < 1 && b->y() == 0;
            bKeptItsGroup &= b->property("grupo").toMap().value("id").toString() == "proc:b";
        }
        return b.isNull() && a->y() == 0;
    }));
    EXPECT_TRUE(bFaded) << "the leaving group vanished rather than faded";
    EXPECT_TRUE(bKeptItsGroup);

    // A newcomer fades in at its place.
    MonitorModel::Pass joined = cpuPass({{"a", 1}, {"c", 1}});
    joined.groups[0].processes[0].memory = 900000000;
    joined.groups[1].processes[0].memory = 100000000;
    fed->aplicar(joined, true);
    QQuickItem *c = findItem(overview, "topApp_proc:c");
    ASSERT_NE(c, nullptr);
    EXPECT_LT(c->opacity(), 1);
    EXPECT_EQ(c->y(), step);
    EXPECT_TRUE(waitUntil([&] { return c->opacity() == 1; }));
}

TEST_F(MonitorWindow, AnotherCardOfTheRowFadesTheOldContentOutBeforeTheNewOneComesIn)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    // 1000 points hold three cards a row: cpu, memoria and disco share the first.
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    QQuickItem *content = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (content = findItem(overview, "panelContent")) && content->parentItem()->opacity() == 1; }));
    QQuickItem *panel = content->parentItem();
    QPointer<QQuickItem> old = contentOf(content, "cpu");
    ASSERT_NE(old, nullptr);
    QQuickItem *row = findItem(old, "usageRow_proc:a");
    ASSERT_NE(row, nullptr);
    QMetaObject::invokeMethod(row, "alternar");
    ASSERT_TRUE(row->property("aberto").toBool());

    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "disco"));
    ASSERT_EQ(fed->selecionadoRaw(), "disco");
    EXPECT_EQ(findItem(overview, "panelContent"), content) << "the same panel stays";
    // The model has moved on to the disk, which nobody uses; the content on
    // its way out still shows the CPU's groups.
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(findItem(old, "usageRow_proc:a"), row);
    EXPECT_EQ(row->property("item").toMap().value("id").toString(), "proc:a");
    EXPECT_FALSE(findItem(old, "listPlaceholder")->isVisible());
    QQuickItem *fresh = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (fresh = contentOf(content, "disco")) != nullptr; }));
    EXPECT_TRUE(findItem(fresh, "listPlaceholder")->isVisible());

    bool overlapped = false;
    EXPECT_TRUE(waitUntil([&] {
        if (old && old->opacity() > 0 && fresh->opacity() > 0)
            overlapped = true;
        return old.isNull() && fresh->opacity() == 1;
    }));
    EXPECT_FALSE(overlapped) << "the new content came in while the old one still showed";

    // The expanded rows belong to the panel: back on the CPU, a's processes show again.
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    QQuickItem *again = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (again = contentOf(content, "cpu")) && findItem(again, "usageRow_proc:a"); }));
    EXPECT_TRUE(findItem(again, "usageRow_proc:a")->property("aberto").toBool());
    EXPECT_EQ(content->parentItem(), panel);
}

TEST_F(MonitorWindow, UsageRowsSlideInAndOutAndTheOnesThatStayMove)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass({{"a", 50}, {"b", 30}, {"c", 10}}), true);
    fed->selecionar(Recurso::cpu);
    std::unique_ptr<QObject> made = makeView(app->window(), "DetalheRecurso { z: 100; width: 900 }", fed.get(), {{"recurso", "cpu"}});
    ASSERT_NE(made, nullptr);
    auto *panel = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *a = nullptr;
    QPointer<QQuickItem> b;
    QQuickItem *c = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        a = findItem(panel, "usageRow_proc:a");
        b = findItem(panel, "usageRow_proc:b");
        c = findItem(panel, "usageRow_proc:c");
        return a && b && c && panel->opacity() == 1;
    }));
    // The rows a panel opens with are simply there.
    for (QQuickItem *row : {a, b.data(), c})
        EXPECT_TRUE(row->opacity() == 1 && row->x() == 0);
    const qreal step = b->y();
    ASSERT_GT(step, 0);
    EXPECT_EQ(c->y(), 2 * step);

    // Every place c takes on its way, however loaded the machine: a poll
    // could miss a short glide.
    bool cPassedBetween = false;
    const QMetaObject::Connection watchingC = QObject::connect(c, &QQuickItem::yChanged, c, [&] {
        cPassedBetween |= c->y() > 0 && c->y() < 2 * step;
    });
    bool bWentLeft = false;
    QObject::connect(b, &QQuickItem::xChanged, b, [&] { bWentLeft |= b->x() < 0 && b->opacity() < 1; });

    // b is gone from the sample and c overtakes a.
    fed->aplicar(cpuPass({{"a", 50}, {"c", 100}}), true);
    ASSERT_EQ(fed->itens().size(), 2);
    ASSERT_EQ(fed->itens()[0].id, "proc:c");
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->property("leaving").toBool());
    bool bShowedItsGroup = true;
    EXPECT_TRUE(waitUntil([&] {
        if (b)
            bShowedItsGroup &= b->property("item").toMap().value("id").toString() == "proc:b";
        return b.isNull() && c->y() == 0 && a->y() == step;
    }));
    QObject::disconnect(watchingC);
    EXPECT_TRUE(bShowedItsGroup) << "the leaving row lost its data";
    EXPECT_TRUE(bWentLeft);
    EXPECT_TRUE(cPassedBetween) << "c jumped rather than moved";
    EXPECT_EQ(findItem(panel, "usageRow_proc:c"), c) << "c kept its row";
    EXPECT_TRUE(waitUntil([&] { return findItem(panel, "usageRows")->height() == 2 * step - 2; }));

    // A newcomer slides in from the leading edge as it fades in.
    fed->aplicar(cpuPass({{"a", 50}, {"c", 100}, {"d", 30}}), true);
    QQuickItem *d = findItem(panel, "usageRow_proc:d");
    ASSERT_NE(d, nullptr);
    EXPECT_LT(d->x(), 0);
    EXPECT_LT(d->opacity(), 1);
    EXPECT_EQ(d->y(), 2 * step);
    EXPECT_TRUE(waitUntil([&] { return d->x() == 0 && d->opacity() == 1; }));
}

TEST_F(MonitorWindow, AVerdictFadesOutSinkingAsTheNextRisesAndTheSameTextsPlayNothing)
{
    const QByteArray qml = "VerdictSwap { z: 100; width: 400; offset: 5\n"
                           "  texts: Text { property var leitura; objectName: 'verdictText'\n"
                           "    text: leitura ? leitura.frase : ''; color: leitura && leitura.tom === 2 ? 'red' : 'black' } }";
    auto verdict = [](const QString &frase, int tom) {
        return QVariantMap{{"frase", frase}, {"apoio", "apoio"}, {"tom", tom}};
    };
    std::unique_ptr<QObject> made = makeView(app->window(), qml, nullptr, {{"leitura", verdict("Calmo", 0)}});
    ASSERT_NE(made, nullptr);
    auto *swap = qobject_cast<QQuickItem *>(made.get());
    auto *leaving = qobject_cast<QQuickItem *>(findItem(swap, "verdictLeaving"));
    ASSERT_NE(leaving, nullptr);
    auto *current = qvariant_cast<QQuickItem *>(swap->property("current"));
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(swap->property("swapping").toBool()) << "the first verdict is simply there";

    // The same texts in another tone: recoloured, nothing moves.
    swap->setProperty("leitura", verdict("Calmo", 2));
    EXPECT_FALSE(swap->property("swapping").toBool());
    EXPECT_FALSE(leaving->property("active").toBool());
    EXPECT_EQ(current->property("color").value<QColor>(), QColor("red"));

    swap->setProperty("leitura", verdict("Quente", 2));
    ASSERT_TRUE(leaving->property("active").toBool());
    auto *old = qvariant_cast<QQuickItem *>(leaving->property("item"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->property("text").toString(), "Calmo");
    EXPECT_EQ(current->property("text").toString(), "Quente");
    QQuickItem *incoming = current->parentItem();
    bool crossed = false;
    EXPECT_TRUE(waitUntil([&] {
        if (leaving->property("active").toBool())
            crossed |= leaving->y() > 0 && leaving->opacity() < 1 && incoming->y() < 5 && incoming->opacity() > 0;
        return !leaving->property("active").toBool() && incoming->opacity() == 1;
    }));
    EXPECT_TRUE(crossed) << "the old verdict did not sink out while the new one rose";
    EXPECT_EQ(incoming->y(), 0);
}

TEST_F(MonitorWindow, OpeningACardSendsTheBannerUpAndFadesTheStripAndClosingBringsThemBack)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    ASSERT_TRUE(fed->leituraGeral().has_value());
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    auto *content = qvariant_cast<QQuickItem *>(overview->property("contentItem"));
    QQuickItem *banner = nullptr;
    QQuickItem *strip = nullptr;
    QQuickItem *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        banner = findItem(overview, "banner");
        strip = findItem(overview, "memoryStrip");
        card = findItem(overview, "card_cpu");
        return banner && strip && card && banner->isVisible() && banner->opacity() == 1 && strip->opacity() == 1;
    }));
    // The tiles take their height as their texts come.
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    auto cardTop = [&] { return card->mapToItem(content, QPointF()).y(); };
    const qreal rowsWithBanner = cardTop();
    const qreal stripPlace = strip->mapToItem(content, QPointF()).y();
    ASSERT_GT(rowsWithBanner, banner->height());

    bool bannerRose = false;
    bool rowsGlided = false;
    bool stripFaded = false;
    std::optional<EachFrame> watch;
    watch.emplace(app->window(), [&] {
        if (banner->isVisible())
            bannerRose |= banner->y() < 0 && banner->opacity() > 0 && banner->opacity() < 1;
        rowsGlided |= cardTop() > 0.5 && cardTop() < rowsWithBanner - 0.5;
        stripFaded |= strip->opacity() > 0 && strip->opacity() < 1;
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    EXPECT_TRUE(waitUntil([&] { return !banner->isVisible() && !strip->isVisible() && cardTop() == 0; }));
    EXPECT_TRUE(bannerRose) << "the banner did not fade out moving up";
    EXPECT_TRUE(rowsGlided) << "the rows jumped into the banner's room";
    EXPECT_TRUE(stripFaded);

    bool bannerCameDown = false;
    bool stripFadedIn = false;
    watch.emplace(app->window(), [&] {
        if (banner->isVisible() && banner->opacity() < 1)
            bannerCameDown |= banner->y() < 0 && banner->opacity() > 0;
        stripFadedIn |= strip->opacity() > 0 && strip->opacity() < 1;
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    ASSERT_EQ(fed->selecionadoRaw(), "");
    EXPECT_TRUE(waitUntil([&] {
        return banner->opacity() == 1 && banner->y() == 0 && strip->opacity() == 1 && cardTop() == rowsWithBanner
            && findItem(overview, "panelContent") == nullptr && strip->mapToItem(content, QPointF()).y() == stripPlace;
    }));
    EXPECT_TRUE(bannerCameDown) << "the banner did not come back down as it faded in";
    EXPECT_TRUE(stripFadedIn);
    // Opening scrolled the first row to where it ends up, the top.
    EXPECT_EQ(overview->property("contentY").toReal(), 0);
}

TEST_F(MonitorWindow, TheRowsUnderAPanelGlideDownAsItOpensAndBackAsItLeaves)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    // Three cards a row: the network card stands alone in the second.
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    auto *content = qvariant_cast<QQuickItem *>(overview->property("contentItem"));
    QQuickItem *rede = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (rede = findItem(overview, "card_rede")) != nullptr; }));
    ASSERT_TRUE(waitForFrames(app->window(), 3));
    auto top = [&] { return rede->mapToItem(content, QPointF()).y(); };
    auto cpuTop = [&] { return findItem(overview, "card_cpu")->mapToItem(content, QPointF()).y(); };
    const qreal under = top() - cpuTop();

    QPointer<QQuickItem> panel;
    bool glidedDown = false;
    std::optional<EachFrame> watch;
    watch.emplace(app->window(), [&] {
        const qreal below = top() - cpuTop();
        if (panel)
            glidedDown |= below > under + 1 && below < under + panel->height();
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    ASSERT_TRUE(waitUntil([&] { return findItem(overview, "panelContent") != nullptr; }));
    panel = findItem(overview, "panelContent")->parentItem();
    EXPECT_TRUE(waitUntil([&] { return panel->opacity() == 1 && top() - cpuTop() == under + 10 + panel->height(); }));
    EXPECT_TRUE(glidedDown) << "the row under the panel jumped down";
    const qreal room = 10 + panel->height();

    bool glidedBack = false;
    watch.emplace(app->window(), [&] {
        const qreal below = top() - cpuTop();
        glidedBack |= below > under + 1 && below < under + room - 1;
    });
    QMetaObject::invokeMethod(overview, "abrir", Q_ARG(QVariant, "cpu"));
    EXPECT_TRUE(waitUntil([&] { return findItem(overview, "panelContent") == nullptr && top() - cpuTop() == under; }));
    watch.reset();
    EXPECT_TRUE(glidedBack) << "the row under the panel waited for it to go and then jumped up";
}

TEST_F(MonitorWindow, ARowsProcessesUnfoldFromUnderItAndTheRowsBelowMoveAlong)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(cpuPass(50, 10), true);
    fed->selecionar(Recurso::cpu);
    std::unique_ptr<QObject> made = makeView(app->window(), "DetalheRecurso { z: 100; width: 900 }", fed.get(), {{"recurso", "cpu"}});
    ASSERT_NE(made, nullptr);
    auto *panel = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *a = nullptr;
    QQuickItem *b = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        a = findItem(panel, "usageRow_proc:a");
        b = findItem(panel, "usageRow_proc:b");
        return a && b && panel->opacity() == 1;
    }));
    QQuickItem *list = findItem(a, "processList");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    const qreal folded = a->height();
    const qreal step = b->y();
    ASSERT_EQ(step, folded + 2);

    // Each step of the motion is recorded as it happens: a poll could miss a
    // short unfolding on a loaded machine.
    bool slidDown = false;
    bool grew = false;
    qreal overlap = 0;
    const auto listMoved = [&] {
        if (list->isVisible() && list->opacity() < 1)
            slidDown |= list->y() < 0 && list->opacity() > 0;
    };
    const auto rowMoved = [&] {
        grew |= a->height() > folded + 0.5 && a->height() < a->property("finalHeight").toReal() - 0.5;
    };
    const QList<QMetaObject::Connection> watching{
        QObject::connect(list, &QQuickItem::yChanged, list, listMoved),
        QObject::connect(list, &QQuickItem::opacityChanged, list, listMoved),
        QObject::connect(a, &QQuickItem::heightChanged, a, rowMoved),
    };

    QMetaObject::invokeMethod(a, "alternar");
    ASSERT_TRUE(a->property("aberto").toBool());
    EXPECT_TRUE(waitUntil([&] {
        // Between two steps, never inside one: a grows before b follows.
        overlap = std::max(overlap, a->height() + 2 - b->y());
        const qreal unfolded = a->property("finalHeight").toReal();
        return unfolded > folded && list->opacity() == 1 && list->y() == 0 && a->height() == unfolded
            && b->y() == unfolded + 2;
    }));
    for (const QMetaObject::Connection &c : watching)
        QObject::disconnect(c);
    EXPECT_TRUE(slidDown) << "the processes did not come down from under the row as they faded in";
    EXPECT_TRUE(grew) << "the row took its new height at once";
    EXPECT_LT(overlap, 2) << "the row below lagged behind the unfolding list";

    bool slidUp = false;
    const auto listLeft = [&] {
        if (list->isVisible())
            slidUp |= list->y() < 0 && list->opacity() > 0 && list->opacity() < 1;
    };
    const QList<QMetaObject::Connection> leaving{
        QObject::connect(list, &QQuickItem::yChanged, list, listLeft),
        QObject::connect(list, &QQuickItem::opacityChanged, list, listLeft),
    };
    QMetaObject::invokeMethod(a, "alternar");
    EXPECT_TRUE(waitUntil([&] { return !list->isVisible() && a->height() == folded && b->y() == step; }));
    for (const QMetaObject::Connection &c : leaving)
        QObject::disconnect(c);
    EXPECT_TRUE(slidUp) << "the processes vanished rather than folding away";
}

TEST_F(MonitorWindow, TheBannerDotTakesANewToneWithNewTextsOnTheirSpringAndAtOnceUnderTheSameTexts)
{
    auto verdict = [](const QString &frase, int tom) {
        return QVariantMap{{"frase", frase}, {"apoio", "apoio"}, {"tom", tom}};
    };
    std::unique_ptr<QObject> made = makeView(app->window(), "BannerLeitura { z: 100; width: 600 }", nullptr,
                                             {{"leitura", verdict("Calmo", 0)}});
    ASSERT_NE(made, nullptr);
    auto *banner = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *dot = findItem(banner, "bannerDot");
    ASSERT_NE(dot, nullptr);
    auto colour = [&] { return dot->property("color").value<QColor>(); };
    const QColor calm = colour();

    // Same texts, another tone: the new colour at once.
    banner->setProperty("leitura", verdict("Calmo", 2));
    const QColor danger = colour();
    EXPECT_NE(danger, calm);

    banner->setProperty("leitura", verdict("Tranquilo", 0));
    bool blended = false;
    EXPECT_TRUE(waitUntil([&] {
        blended |= colour() != danger && colour() != calm;
        return colour() == calm;
    }));
    EXPECT_TRUE(blended) << "the dot changed colour without the texts' spring";
}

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
    EXPECT_TRUE(waitUntil([&] { return !item("memoryStrip")->isVisible(); }));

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

// A pass of application groups app:0, app:1… in that order of memory, each
// with one process of this user.
MonitorModel::Pass appsPass(const QList<int> &numbers)
{
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = qint64(1) << 40;
    for (int n : numbers) {
        ProcInfo p;
        p.pid = 100000 + n;
        p.path = QStringLiteral("/usr/bin/app") + QString::number(n);
        p.uid = getuid();
        p.memory = (1000 - n) * qint64(1000000);
        pass.groups.append(AppGroup{QStringLiteral("app:") + QString::number(n),
                                    n == 1 ? QStringLiteral("Duas\nlinhas") : QStringLiteral("App ") + QString::number(n), std::nullopt, {p}});
    }
    return pass;
}

// The apps tab's row showing that group.
QQuickItem *appRowOf(QQuickItem *from, const QString &id)
{
    if (from->property("linha").isValid() && from->property("grupo").toMap().value("id").toString() == id)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = appRowOf(child, id))
            return found;
    return nullptr;
}

TEST_F(MonitorWindow, TheAppsListKeepsItsRowsScrollAndClicksWhileGroupsComeAndGo)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    QList<int> numbers;
    for (int n = 0; n < 60; n += 2)
        numbers.append(n);
    numbers.insert(1, 1);
    fed->aplicar(appsPass(numbers), true);
    std::unique_ptr<QObject> made = makeView(
        app->window(), "AppsList { z: 100; width: 1000; height: 500; property string closedGroup; onFechar: (g) => closedGroup = g.id }", fed.get());
    ASSERT_NE(made, nullptr);
    auto *apps = qobject_cast<QQuickItem *>(made.get());
    QQuickItem *list = findItem(apps, "appsList");
    ASSERT_NE(list, nullptr);

    // One line for a name that holds a line break.
    QQuickItem *twoLines = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (twoLines = appRowOf(list, "app:1")) != nullptr; }));
    EXPECT_EQ(findItem(twoLines, "appName")->property("lineCount").toInt(), 1);

    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    const qreal bottom = list->property("contentY").toReal();
    ASSERT_GT(bottom, 0);
    QPointer<QQuickItem> row;
    ASSERT_TRUE(waitUntil([&] { return (row = appRowOf(list, "app:50")) != nullptr; }));

    // A group comes in above: the list stays where it was scrolled to and the
    // row keeps showing its group.
    numbers.insert(3, 3);
    fed->aplicar(appsPass(numbers), true);
    ASSERT_TRUE(waitUntil([&] { return list->property("count").toInt() == numbers.size(); }));
    EXPECT_EQ(list->property("contentY").toReal(), bottom);
    EXPECT_EQ(appRowOf(list, "app:50"), row.data());

    // Its "Fechar" fits its slot beside the memory figure and reaches the page.
    QQuickItem *button = findItem(row, "quitApp");
    QQuickItem *memory = findItem(row, "appMemory");
    ASSERT_TRUE(button && memory && button->isVisible());
    EXPECT_LE(button->width(), 52);
    EXPECT_GE(button->mapToScene(QPointF(0, 0)).x(), memory->mapToScene(QPointF(memory->width(), 0)).x());
    click(button);
    EXPECT_TRUE(waitUntil([&] { return made->property("closedGroup").toString() == "app:50"; }));
}

TEST_F(MonitorWindow, ACardNamedOnTheCommandLineThatTheMachineLacksLeavesTheOverviewWhole)
{
    // A machine without a GPU reading, opened with --card gpu.
    std::atomic<bool> gpuRead = false;
    MonitorModel::Services s;
    s.pass = [&](const MonitorModel::Plan &plan) {
        gpuRead = gpuRead || plan.gpu;
        return cpuPass(20, 10);
    };
    s.loadHistory = [] { return QList<PontoMinuto>{}; };
    s.readPoint = []() -> std::optional<PontoMinuto> { return std::nullopt; };
    s.saveHistory = [](const QList<PontoMinuto> &) { return true; };
    s.appActive = [] { return true; };
    s.cores = [] { return 1; };
    s.arguments = [] { return QStringList{"varrelo", "--card", "gpu"}; };
    MonitorModel fed(s);
    std::unique_ptr<QObject> made = makeView(app->window(), "MonitorOverview { z: 100; width: 1000; height: 900 }", &fed);
    ASSERT_NE(made, nullptr);
    auto *overview = qobject_cast<QQuickItem *>(made.get());
    int applied = 0;
    QObject::connect(&fed, &MonitorModel::passApplied, [&] { ++applied; });
    fed.start();
    ASSERT_TRUE(waitUntil([&] { return applied >= 2; }));
    fed.cancelLoop();

    EXPECT_EQ(fed.property("selecionado").toString(), QString());
    EXPECT_EQ(findItem(overview, "card_gpu"), nullptr);
    EXPECT_NE(shown(overview, "banner"), nullptr);
    EXPECT_NE(shown(overview, "memoryStrip"), nullptr);
    EXPECT_FALSE(gpuRead);
    ASSERT_TRUE(waitForBackgroundWork());
}

TEST_F(MonitorWindow, CancellingAConfirmationClearsOnlyItsOwnRequest)
{
    QQuickItem *view = page();
    ASSERT_NE(view, nullptr);
    const QVariantMap group{{"id", "proc:nothing"}, {"name", "nada"}, {"processes", QVariantList{}}, {"canQuit", false}, {"canStop", true}};
    QMetaObject::invokeMethod(view, "askToQuit", Q_ARG(QVariant, group), Q_ARG(QVariant, true));
    QQuickItem *cancel = visibleItem("confirmCancel");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(waitUntil([&] { return view->property("toQuit").isNull() || !view->property("toQuit").isValid(); }));
    EXPECT_TRUE(view->property("forcar").toBool());
}
