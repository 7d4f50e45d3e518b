#include "Hover.h"
#include "Locations.h"
#include "LoopbackListener.h"
#include "MonitorWindow.h"
#include "OutsideTexts.h"
#include "ProcessScanner.h"
#include "Reveal.h"
#include "ShotFolder.h"
#include "WriteFile.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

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

// Processes grouped as on a machine whose logins are the uids 0 to 60000,
// this user's and another person's among them.
QList<AppGroup> groupedAmongPeople(const QList<ProcInfo> &procs)
{
    QTemporaryDir root;
    writeFile(root.filePath("etc/login.defs"), "UID_MIN 0\nUID_MAX 60000\n");
    Locations::setSystemRoot(root.path());
    const QList<AppGroup> groups = ProcessScanner::groups(procs);
    Locations::setSystemRoot({});
    return groups;
}

ProcInfo running(qint32 pid, const QString &path, quint32 uid, double cpu)
{
    ProcInfo p;
    p.pid = pid;
    p.ppid = 1;
    p.path = path;
    p.uid = uid;
    p.cpu = cpu;
    return p;
}

// The shown text without its markup.
QString plain(QQuickItem *text)
{
    return text->property("text").toString().remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

// The CPU panel over `fed` once it has taken `pass`, shown with the rows of
// these groups, in that order. Empty if they never show.
struct CpuPanel {
    std::unique_ptr<QObject> made;
    QQuickItem *panel = nullptr;
    QList<QQuickItem *> rows;
};

CpuPanel cpuPanel(QQuickWindow *window, MonitorModel *fed, const MonitorModel::Pass &pass, const QStringList &groups)
{
    fed->aplicar(pass, true);
    fed->selecionar(Recurso::cpu);
    CpuPanel p;
    p.made = makeView(window, "DetalheRecurso { z: 100; width: 900 }", fed, {{"recurso", "cpu"}});
    p.panel = qobject_cast<QQuickItem *>(p.made.get());
    const bool shown = p.panel && waitUntil([&] {
        p.rows.clear();
        for (const QString &group : groups)
            if (QQuickItem *row = findItem(p.panel, QStringLiteral("usageRow_") + group))
                p.rows.append(row);
        return p.rows.size() == groups.size() && p.panel->opacity() == 1;
    });
    EXPECT_TRUE(shown) << "the rows never showed: " << groups.join(QStringLiteral(", ")).toStdString();
    if (!shown)
        p.made.reset();
    return p;
}

} // namespace

TEST_F(MonitorWindow, UsageRowsHoldStillUnderThePointerAndTakeTheSamplesOrderOnceItLeaves)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), cpuPass(50, 10), {"proc:a", "proc:b"});
    ASSERT_NE(p.made, nullptr);
    ASSERT_EQ(fed->itens().size(), 2);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:a"));
    QQuickItem *panel = p.panel, *a = p.rows[0], *b = p.rows[1];
    ASSERT_TRUE(waitUntil([&] { return b->y() > 0; }));
    const qreal aAt = a->y(), bAt = b->y();
    const QPoint pointer = a->mapToScene(QPointF(a->width() / 3, 20)).toPoint();
    QTest::mouseMove(app->window(), pointer);
    ASSERT_TRUE(waitUntil([&] { return a->property("dentro").toBool(); }));

    // b overtakes a, a leaves the sample and c comes: under the resting
    // pointer no row moves, a keeps its last figures and c comes last.
    std::vector<qreal> aPlaces, bPlaces;
    EachFrame frames(app->window(), [&] {
        aPlaces.push_back(a->y());
        bPlaces.push_back(b->y());
    });
    fed->aplicar(cpuPass(1, 100), true);
    ASSERT_EQ(fed->itens()[0].id, QStringLiteral("proc:b"));
    fed->aplicar(cpuPass({{"b", 100}, {"c", 60}}), true);
    QQuickItem *c = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (c = findItem(panel, "usageRow_proc:c")) && c->opacity() == 1; }));
    EXPECT_GT(c->y(), bAt);
    EXPECT_FALSE(aPlaces.empty());
    EXPECT_EQ(std::count(aPlaces.begin(), aPlaces.end(), aAt), qsizetype(aPlaces.size())) << "a moved under the pointer";
    EXPECT_EQ(std::count(bPlaces.begin(), bPlaces.end(), bAt), qsizetype(bPlaces.size())) << "b moved under the pointer";
    EXPECT_EQ(findItem(panel, "usageRow_proc:a"), a);
    EXPECT_EQ(a->property("item").toMap().value("id").toString(), QStringLiteral("proc:a"));
    EXPECT_TRUE(a->property("dentro").toBool());

    // A click acts on the row that was under the pointer.
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, pointer);
    EXPECT_TRUE(waitUntil([&] { return a->property("aberto").toBool(); }));
    EXPECT_FALSE(b->property("aberto").toBool());

    // Once the pointer leaves, the rows take the sample's order.
    ASSERT_GT(app->window()->width(), panel->width() + 40);
    QTest::mouseMove(app->window(), QPoint(panel->mapToScene(QPointF(panel->width() + 40, 5)).toPoint()));
    EXPECT_TRUE(waitUntil([&] { return b->y() == 0 && c->y() > 0 && findItem(panel, "usageRow_proc:a") == nullptr; }));
}

TEST_F(MonitorWindow, UsageRowsSlideInAndOutAndTheOnesThatStayMove)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), cpuPass({{"a", 50}, {"b", 30}, {"c", 10}}), {"proc:a", "proc:b", "proc:c"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *panel = p.panel, *a = p.rows[0], *c = p.rows[2];
    QPointer<QQuickItem> b = p.rows[1];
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

TEST_F(MonitorWindow, ARowsProcessesUnfoldFromUnderItAndTheRowsBelowMoveAlong)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), cpuPass(50, 10), {"proc:a", "proc:b"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *a = p.rows[0], *b = p.rows[1], *list = findItem(a, "processList");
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

namespace {

// Group a with these processes (pid, cpu) and group b below it.
MonitorModel::Pass processesPass(const QList<std::pair<qint32, double>> &processes)
{
    MonitorModel::Pass pass = cpuPass({{"b", 1}});
    AppGroup a{QStringLiteral("proc:a"), QStringLiteral("a"), std::nullopt, {}};
    for (const auto &[pid, cpu] : processes)
        a.processes.append(running(pid, QStringLiteral("/bin/p") + QString::number(pid), getuid(), cpu));
    pass.groups.prepend(a);
    return pass;
}

// The pids an unfolded row's process lines show, top to bottom.
QList<qint32> linesOf(QQuickItem *list)
{
    QList<QQuickItem *> lines;
    for (QQuickItem *child : list->childItems())
        if (child->property("modelData").isValid())
            lines.append(child);
    std::sort(lines.begin(), lines.end(), [](QQuickItem *l, QQuickItem *r) { return l->y() < r->y(); });
    QList<qint32> pids;
    for (QQuickItem *line : lines)
        pids.append(line->property("modelData").toMap().value("pid").toInt());
    return pids;
}

// The text a rolling figure draws now: each cell's character standing in
// its place, "?" for a cell caught between two.
QString drawnFigure(QQuickItem *figure)
{
    QList<QQuickItem *> cells;
    findItemWhere(figure, [&](QQuickItem *i) {
        if (i->property("rolling").isValid() && i->width() > 0)
            cells.append(i);
        return false;
    });
    std::sort(cells.begin(), cells.end(), [](QQuickItem *l, QQuickItem *r) { return l->x() < r->x(); });
    QString drawn;
    for (QQuickItem *cell : cells) {
        QString in = QStringLiteral("?");
        for (QQuickItem *text : cell->childItems())
            if (text->isVisible() && std::abs(text->y()) < 0.5)
                in = text->property("text").toString();
        drawn += in;
    }
    return drawn;
}

// The groups the CPU panel shows rows for, leaving ones left out, in the
// order of their names.
std::string shownRows(QQuickItem *panel)
{
    QStringList ids;
    findItemWhere(panel, [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("usageRow_")) && !i->property("leaving").toBool())
            ids.append(i->objectName().mid(9));
        return false;
    });
    ids.sort();
    return ids.join(QLatin1Char(' ')).toStdString();
}

} // namespace

// Every frame shows a row's figure and its detail line from the same sample:
// the figure never keeps the last sample's digits beside the new detail.
TEST_F(MonitorWindow, ARowsFigureAndItsDetailLineShowOneSampleInEveryFrame)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), cpuPass(50, 10), {"proc:a", "proc:b"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *figure = findItem(p.rows[0], "usageFigure"), *detail = findItem(p.rows[0], "usageDetail");
    ASSERT_TRUE(figure && detail);
    const auto shown = [&] { return std::make_pair(detail->property("text").toString(), drawnFigure(figure)); };
    const std::pair<QString, QString> before{fed->itens()[0].detalhe, fed->itens()[0].texto};
    ASSERT_TRUE(waitUntil([&] { return shown() == before; }));

    std::vector<std::pair<QString, QString>> frames;
    EachFrame each(app->window(), [&] { frames.push_back(shown()); });
    fed->aplicar(cpuPass(130, 10), true);
    const std::pair<QString, QString> after{fed->itens()[0].detalhe, fed->itens()[0].texto};
    ASSERT_NE(after.first, before.first);
    ASSERT_NE(after.second, before.second);
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 3 && frames.back() == after; }));
    for (const auto &frame : frames)
        EXPECT_TRUE(frame == before || frame == after)
            << "a frame showed “" << frame.first.toStdString() << "” beside “" << frame.second.toStdString() << "”";
}

// Under a resting pointer the list keeps the rows it shows, and no more than
// the model lists: a newcomer waits for the pointer to leave.
TEST_F(MonitorWindow, AHeldListShowsNoMoreRowsThanTheModelLists)
{
    const QList<std::pair<QString, double>> seven{{"a", 70}, {"b", 60}, {"c", 50}, {"d", 40}, {"e", 30}, {"f", 20}, {"g", 10}};
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), cpuPass(seven),
                                {"proc:a", "proc:b", "proc:c", "proc:d", "proc:e", "proc:f", "proc:g"});
    ASSERT_NE(p.made, nullptr);
    QObject *held = p.panel->findChild<QObject *>(QStringLiteral("heldRows"));
    ASSERT_NE(held, nullptr);
    QTest::mouseMove(app->window(), p.rows[1]->mapToScene(QPointF(p.rows[1]->width() / 3, 20)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return held->property("holding").toBool(); }));
    const std::string before = shownRows(p.panel);
    ASSERT_EQ(before, "proc:a proc:b proc:c proc:d proc:e proc:f proc:g");

    // a leaves the sample and two come above everyone: the list stays at its rows.
    QList<std::pair<QString, double>> next = seven.mid(1);
    next.prepend({"i", 75});
    next.prepend({"h", 80});
    fed->aplicar(cpuPass(next), true);
    ASSERT_EQ(fed->itens().size(), MonitorModel::kMaxRows);
    int frames = 0;
    EachFrame each(app->window(), [&] { ++frames; });
    ASSERT_TRUE(waitUntil([&] { return frames >= 2; }));
    EXPECT_EQ(shownRows(p.panel), before);

    // Once the pointer leaves, the sample's rows show.
    QTest::mouseMove(app->window(), QPoint(p.panel->mapToScene(QPointF(p.panel->width() + 40, 5)).toPoint()));
    QStringList sample;
    for (const ItemUso &i : fed->itens())
        sample.append(i.id);
    sample.sort();
    EXPECT_TRUE(waitUntil([&] { return shownRows(p.panel) == sample.join(QLatin1Char(' ')).toStdString(); }));
}

TEST_F(MonitorWindow, AnUnfoldedRowsProcessesHoldStillUnderThePointer)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), processesPass({{201, 30}, {202, 20}, {203, 10}}), {"proc:a", "proc:b"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *a = p.rows[0], *b = p.rows[1], *list = findItem(a, "processList");
    ASSERT_NE(list, nullptr);
    QMetaObject::invokeMethod(a, "alternar");
    ASSERT_TRUE(waitUntil([&] { return list->opacity() == 1 && a->height() == a->property("finalHeight").toReal(); }));
    ASSERT_EQ(linesOf(list), (QList<qint32>{201, 202, 203}));
    const qreal height = a->height(), bAt = b->y();

    // Under a resting pointer, 203 overtakes the others, 201 ends and 204
    // comes: the lines keep their order and number, 201 its last figure.
    QTest::mouseMove(app->window(), list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return a->property("holding").toBool(); }));
    int frames = 0;
    std::optional<EachFrame> counting;
    counting.emplace(app->window(), [&] { ++frames; });
    fed->aplicar(processesPass({{203, 50}, {202, 20}, {204, 15}}), true);
    // Once the row has the new sample and frames have shown it.
    ASSERT_TRUE(waitUntil([&] {
        const QVariantList processos = a->property("item").toMap().value("processos").toList();
        return frames >= 2 && std::any_of(processos.begin(), processos.end(), [](const QVariant &l) {
            return l.toMap().value("pid").toInt() == 204;
        });
    }));
    counting.reset();
    EXPECT_EQ(linesOf(list), (QList<qint32>{201, 202, 203}));
    EXPECT_EQ(a->property("finalHeight").toReal(), height);
    EXPECT_EQ(a->height(), height);
    EXPECT_EQ(b->y(), bAt);
    QString figure203;
    for (QQuickItem *line : list->childItems())
        if (line->property("modelData").toMap().value("pid").toInt() == 203)
            figure203 = line->property("modelData").toMap().value("texto").toString();
    EXPECT_EQ(figure203, fed->itens()[0].processos[0].texto) << "a held line shows an old figure";

    // A group that came while the pointer rests, unfolded there, shows its
    // processes.
    MonitorModel::Pass withC = processesPass({{203, 50}, {202, 20}, {204, 15}});
    withC.groups.append(AppGroup{QStringLiteral("proc:c"), QStringLiteral("c"), std::nullopt,
                                 {running(301, QStringLiteral("/bin/c"), getuid(), 40)}});
    fed->aplicar(withC, true);
    QQuickItem *c = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (c = findItem(p.panel, "usageRow_proc:c")) != nullptr; }));
    QMetaObject::invokeMethod(c, "alternar");
    QQuickItem *cList = findItem(c, "processList");
    ASSERT_NE(cList, nullptr);
    EXPECT_TRUE(waitUntil([&] { return linesOf(cList) == QList<qint32>{301}; })) << "the unfolded newcomer shows no process";
    EXPECT_EQ(linesOf(list), (QList<qint32>{201, 202, 203}));

    // Once the pointer leaves, the lines take the sample's order.
    QTest::mouseMove(app->window(), QPoint(p.panel->mapToScene(QPointF(p.panel->width() + 40, 5)).toPoint()));
    EXPECT_TRUE(waitUntil([&] { return linesOf(list) == QList<qint32>{203, 202, 204}; }));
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

    // One line for a name that holds a line break, shown whole: neither
    // cut at the break nor elided to nothing.
    QQuickItem *twoLines = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (twoLines = appRowOf(list, "app:1")) != nullptr; }));
    const QQuickItem *twoLinesName = findItem(twoLines, "appName");
    EXPECT_EQ(twoLinesName->property("lineCount").toInt(), 1);
    EXPECT_EQ(twoLinesName->property("text").toString(), QStringLiteral("Duas‹U+000A›linhas"));
    EXPECT_FALSE(twoLinesName->property("truncated").toBool());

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

TEST_F(MonitorWindow, RowsHoldStillUnderThePointerWhileFiguresArriveAndAClickActsOnTheRowUnderIt)
{
    // Groups app:n and servers of pid 2000 + n; the `raised` one uses the
    // most memory and is the one idle server, so both lists put it first.
    const auto listsPass = [](const QList<int> &numbers, int raised) {
        MonitorModel::Pass pass = appsPass(numbers);
        QList<DevServer> servers;
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            DevServer server;
            server.process = pass.groups[i].processes.first();
            server.process.pid = 2000 + n;
            server.process.uptime = n == raised ? 7200 : 10;
            server.ports = {5000 + n};
            server.project = QStringLiteral("projeto") + QString::number(n);
            server.command = QStringLiteral("node");
            servers.append(server);
            if (n == raised)
                pass.groups[i].processes.first().memory = 2000000000;
        }
        pass.servers = servers;
        return pass;
    };
    const auto grupo = [](QQuickItem *row) { return row->property("grupo").toMap(); };
    struct Case {
        const char *list;
        QByteArray qml;
        std::function<QQuickItem *(QQuickItem *, int)> row;
        // What the row shows once the pass that raised it arrived.
        std::function<bool(QQuickItem *)> raised;
        bool unfolds;
    };
    const Case cases[] = {
        {"apps tab", "AppsList { z: 100; width: 1000; height: 500 }",
         [](QQuickItem *from, int n) { return appRowOf(from, "app:" + QString::number(n)); },
         [&](QQuickItem *row) { return grupo(row).value("memory").toLongLong() == 2000000000; }, true},
        // The strip stands under the cards: the view is raised so it is in the window.
        {"memory strip", "MonitorOverview { z: 100; y: -300; width: 1000; height: 900 }",
         [](QQuickItem *from, int n) { return findItem(from, "topApp_app:" + QString::number(n)); },
         [&](QQuickItem *row) { return grupo(row).value("memory").toLongLong() == 2000000000; }, false},
        {"servers tab", "ServersList { z: 100; width: 1000; height: 500 }",
         [](QQuickItem *from, int n) {
             return findItemWhere(from, [n](const QQuickItem *i) {
                 return i->property("server").toMap().value("id").toInt() == 2000 + n;
             });
         },
         [](QQuickItem *row) { return row->property("server").toMap().value("idle").toBool(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        std::unique_ptr<MonitorModel> fed = handFedModel();
        fed->aplicar(listsPass({0, 1, 2, 3}, -1), true);
        std::unique_ptr<QObject> made = makeView(app->window(), c.qml, fed.get());
        ASSERT_NE(made, nullptr);
        auto *view = qobject_cast<QQuickItem *>(made.get());
        QQuickItem *rested = nullptr;
        QQuickItem *first = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            rested = c.row(view, 2);
            first = c.row(view, 0);
            return rested && first && rested->y() > first->y() && rested->opacity() == 1
                && rested->parentItem()->height() >= rested->y() + rested->height();
        }));
        const qreal restedAt = rested->y(), firstAt = first->y();
        const QPoint pointer = rested->mapToScene(QPointF(rested->width() / 3, rested->height() / 2)).toPoint();
        ASSERT_TRUE(app->window()->contentItem()->contains(pointer));
        QObject *held = made->findChild<QObject *>(QStringLiteral("heldRows"));
        ASSERT_NE(held, nullptr);
        QTest::mouseMove(app->window(), pointer);
        ASSERT_TRUE(waitUntil([&] { return held->property("holding").toBool(); }));

        // The group under the pointer grows to the top, another leaves and
        // one comes: no row moves, the rested one shows its new figure, the
        // one that left keeps its row and the newcomer comes last.
        std::vector<qreal> restedPlaces, firstPlaces;
        std::optional<EachFrame> frames;
        frames.emplace(app->window(), [&] {
            restedPlaces.push_back(rested->y());
            firstPlaces.push_back(first->y());
        });
        fed->aplicar(listsPass({2, 0, 3, 4}, 2), true);
        QQuickItem *newcomer = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (newcomer = c.row(view, 4)) && newcomer->opacity() == 1 && restedPlaces.size() >= 2;
        }));
        EXPECT_TRUE(waitUntil([&] { return c.raised(rested); }));
        EXPECT_EQ(rested->y(), restedAt);
        EXPECT_EQ(std::count(restedPlaces.begin(), restedPlaces.end(), restedAt), qsizetype(restedPlaces.size()))
            << "the row under the pointer moved";
        EXPECT_EQ(std::count(firstPlaces.begin(), firstPlaces.end(), firstAt), qsizetype(firstPlaces.size()));
        EXPECT_EQ(c.row(view, 2), rested);
        EXPECT_GT(newcomer->y(), std::max(restedAt, firstAt));
        const QQuickItem *gone = c.row(view, 1);
        EXPECT_NE(gone, nullptr) << "the group that left took its row away under the pointer";
        if (gone) {
            EXPECT_GT(newcomer->y(), gone->y());
        }

        if (c.unfolds) {
            QTest::mouseClick(app->window(), Qt::LeftButton, {}, pointer);
            EXPECT_TRUE(waitUntil([&] { return rested->property("aberto").toBool(); }));
            EXPECT_FALSE(first->property("aberto").toBool());
            EXPECT_EQ(rested->y(), restedAt);
        }

        // Once the pointer leaves, the rows take the pass's order.
        QTest::mouseMove(app->window(), QPoint(app->window()->width() - 2, app->window()->height() - 2));
        EXPECT_TRUE(waitUntil([&] { return rested->y() == 0 && first->y() > 0 && c.row(view, 1) == nullptr; }));
        // Frames already queued still look at this case's rows.
        frames.reset();
        QCoreApplication::sendPostedEvents();
    }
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

// A program's name and a server's folder and command line are whoever
// started them's to choose: the usage row, the apps tab and the server row
// show them as written, on one line, their line feeds and overrides written
// out, and hovering the server's command line loads nothing it names.
TEST_F(MonitorWindow, ProcessNamesAndCommandLinesShowAsWrittenAndLoadNothing)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.listening());
    const QString tag = QStringLiteral("<font color=red size=7>");
    const QString name = tag + QStringLiteral("Mau\nminerador\u202E\u05D0");
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass({{name, 60}});
    DevServer server;
    server.process = pass.groups.first().processes.first();
    server.ports = {5173};
    server.project = name;
    server.folder = QFile::encodeName(QStringLiteral("/srv/") + name);
    server.command = QStringLiteral("node <img src=\"") + listener.address(QStringLiteral("pwn.png"))
                     + QStringLiteral("\"><b>Mau</b>");
    pass.servers = QList<DevServer>{server};
    fed->aplicar(pass, true);
    fed->selecionar(Recurso::cpu);

    std::unique_ptr<QObject> panel = makeView(app->window(), "DetalheRecurso { z: 100; width: 900 }", fed.get(), {{"recurso", "cpu"}});
    std::unique_ptr<QObject> apps = makeView(app->window(), "AppsList { z: 100; y: 400; width: 900; height: 200 }", fed.get());
    std::unique_ptr<QObject> servers = makeView(app->window(), "ServersList { z: 100; y: 600; width: 900; height: 200 }", fed.get());
    ASSERT_TRUE(panel && apps && servers);
    apps->setProperty("abertos", QStringList{QStringLiteral("proc:") + name});
    const auto texts = [&](QObject *view) {
        return OutsideTexts::holding(qobject_cast<QQuickItem *>(view), QStringLiteral("Mau"));
    };
    // The usage row and its process; the group and its process; the project and the command's program.
    ASSERT_TRUE(waitUntil([&] { return texts(panel.get()).size() >= 2 && texts(apps.get()).size() >= 2 && !texts(servers.get()).isEmpty(); }));

    QQuickItem *detail = findItem(qobject_cast<QQuickItem *>(servers.get()), QStringLiteral("serverDetail"));
    ASSERT_NE(detail, nullptr);
    QTest::mouseMove(app->window(), detail->mapToScene({10, detail->height() / 2}).toPoint());
    QList<QQuickItem *> tip;
    ASSERT_TRUE(waitUntil([&] { return !(tip = OutsideTexts::holding(app->window()->contentItem(), QStringLiteral("<b>"))).isEmpty(); }));
    EXPECT_EQ(tip.first()->property("text").toString(), server.command);

    QStringList faults;
    for (QObject *view : {panel.get(), apps.get(), servers.get()}) {
        faults << OutsideTexts::faults(texts(view), tag);
        for (const QQuickItem *text : texts(view))
            if (!text->property("text").toString().contains(QStringLiteral("Mau‹U+000A›minerador")))
                faults << QStringLiteral("“") + text->property("text").toString() + QStringLiteral("”: the line feed is not shown");
    }
    faults << OutsideTexts::faults(tip, QStringLiteral("<img"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // An image a text loads is asked for right after its layout.
    EXPECT_FALSE(waitUntil([&] { return listener.connections() > 0; }, std::chrono::seconds(2)));
}

// Hover follows the pointer through turns of the wheel: the server row under
// it lights over its texts too, and once the pointer goes straight on to the
// side panel no row stays lit, whether the list moved or stood at its top.
TEST_F(MonitorWindow, NoServerRowStaysLitAfterTheWheelTurnsAndThePointerLeaves)
{
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass({{"a", 1}});
    QList<DevServer> servers;
    for (int n = 0; n < 14; ++n) {
        DevServer server;
        server.process = pass.groups.first().processes.first();
        server.process.pid = 2000 + n;
        server.ports = {5000 + n};
        server.project = QStringLiteral("projeto") + QString::number(n);
        server.command = QStringLiteral("node");
        servers.append(server);
    }
    pass.servers = servers;
    fed->aplicar(pass, true);

    struct Case {
        const char *name;
        int notches;
        bool scrolls;
    };
    const Case cases[] = {
        {"up at the top, where the list stands still", 3, false},
        {"down, the list scrolling", -3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QObject> made
            = makeView(app->window(), "ServersList { z: 100; x: 300; y: 100; width: 800; height: 400 }", fed.get());
        ASSERT_NE(made, nullptr);
        auto *list = qobject_cast<QQuickItem *>(made.get());
        QQuickItem *scroll = findItemWhere(list, [](const QQuickItem *i) { return i->inherits("QQuickFlickable"); });
        ASSERT_NE(scroll, nullptr);
        QQuickItem *name = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            name = findItemWhere(list, [](const QQuickItem *i) { return i->property("text").toString() == "projeto3"; });
            return name && name->isVisible();
        }));

        // On the project's name, which has a tooltip of its own.
        const QPoint over = name->mapToScene({name->width() / 2, name->height() / 2}).toPoint();
        QTest::mouseMove(app->window(), over - QPoint(4, 0));
        QTest::mouseMove(app->window(), over);
        const auto litRow = [&] {
            return findItemWhere(list, [](const QQuickItem *i) { return i->property("hovering").toBool(); });
        };
        EXPECT_TRUE(waitUntil([&] { return litRow() != nullptr; }));

        turnWheel(app->window(), over, c.notches);
        if (c.scrolls)
            ASSERT_TRUE(waitUntil([&] { return scroll->property("contentY").toReal() > 0 && !scroll->property("moving").toBool(); }));
        else
            EXPECT_EQ(scroll->property("contentY").toReal(), 0);
        QTest::mouseMove(app->window(), QPoint(120, 300));
        EXPECT_TRUE(waitUntil([&] { return hoveredBelow(list).isEmpty() && !litRow(); }))
            << hoveredBelow(list).join(", ").toStdString();
    }
}

// Where no file manager shows a server's folder selected, its folder button
// opens that very folder, not the one holding it. A server whose folder was
// deleted under it says so, and has no folder to send.
TEST_F(MonitorWindow, AServersFolderButtonOpensItsOwnFolderAndADeletedOneIsTold)
{
    QTemporaryDir projects;
    ASSERT_TRUE(QDir(projects.path()).mkdir(QStringLiteral("site")));
    const QString site = projects.filePath(QStringLiteral("site"));
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass({{"node", 0}, {"python3", 0}});
    DevServer live;
    live.process = pass.groups[0].processes.first();
    live.ports = {5173};
    live.project = QStringLiteral("site");
    live.folder = QFile::encodeName(site);
    DevServer gone;
    gone.process = pass.groups[1].processes.first();
    gone.ports = {8000};
    gone.project = QStringLiteral("gone");
    gone.folderDeleted = true;
    pass.servers = QList<DevServer>{live, gone};
    fed->aplicar(pass, true);
    QList<QUrl> opened;
    Reveal::setDesktop({[](const QUrl &, std::function<void(bool)> done) { done(false); },
                        [&](const QUrl &folder) {
                            opened << folder;
                            return true;
                        }});

    std::unique_ptr<QObject> servers = makeView(app->window(), "ServersList { z: 100; width: 900; height: 300 }", fed.get());
    ASSERT_NE(servers, nullptr);
    const auto rowOf = [&](const QString &project) -> QQuickItem * {
        return findItemWhere(qobject_cast<QQuickItem *>(servers.get()), [&](const QQuickItem *i) {
            return i->property("server").toMap().value(QStringLiteral("project")).toString() == project && i->property("linha").isValid();
        });
    };
    QQuickItem *liveRow = nullptr;
    QQuickItem *goneRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (liveRow = rowOf("site")) && (goneRow = rowOf("gone")); }));

    EXPECT_TRUE(findItem(goneRow, "serverDetail")->property("text").toString().contains(QStringLiteral("pasta apagada")));
    EXPECT_FALSE(findItem(goneRow, "serverFolder")->isVisible());
    EXPECT_FALSE(findItem(liveRow, "serverDetail")->property("text").toString().contains(QStringLiteral("apagada")));
    click(findItem(liveRow, "serverFolder"));
    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(site)});
    Reveal::setDesktop({});
}

TEST_F(MonitorWindow, AnotherAccountsSameNamedProgramHasItsOwnGroupAndTheUsersOwnCanBeEnded)
{
    const quint32 me = getuid();
    const quint32 them = me == 1001 ? 1002 : 1001;
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    pass.groups = groupedAmongPeople({running(4001, "/usr/local/bin/hogE", me, 80), running(4002, "/usr/local/bin/hogE", them, 3),
                                      running(4003, "/usr/local/bin/other", them, 20)});
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), pass, {"proc:hogE", "others"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *own = p.rows[0], *others = p.rows[1];
    const QVariantMap ownGroup = own->property("item").toMap().value("grupo").toMap();
    EXPECT_EQ(ownGroup.value("processes").toList().size(), 1);
    EXPECT_EQ(others->property("item").toMap().value("grupo").toMap().value("name").toString(), QStringLiteral("Outras contas"));
    EXPECT_EQ(others->property("item").toMap().value("grupo").toMap().value("processes").toList().size(), 2);

    // Hovered, the user's own row offers to end it; the other accounts' never.
    QTest::mouseMove(app->window(), own->mapToScene(QPointF(own->width() / 3, 20)).toPoint());
    QQuickItem *quit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (quit = findItem(own, "quitButton")) && quit->isVisible() && quit->opacity() == 1; }));
    EXPECT_EQ(quit->property("text").toString(), QStringLiteral("Encerrar…"));
    // Its button, were it offered, would come out while the user's own goes.
    bool othersButtonShowed = false;
    QQuickItem *othersQuit = findItem(others, "quitButton");
    ASSERT_NE(othersQuit, nullptr);
    QObject::connect(othersQuit, &QQuickItem::opacityChanged, othersQuit, [&] { othersButtonShowed |= othersQuit->opacity() > 0; });
    QTest::mouseMove(app->window(), others->mapToScene(QPointF(others->width() / 3, 20)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return others->property("dentro").toBool() && !findItem(own, "quitButton")->isVisible(); }));
    EXPECT_FALSE(others->property("podeFechar").toBool());
    EXPECT_FALSE(othersButtonShowed);
    EXPECT_FALSE(othersQuit->isVisible());
}

TEST_F(MonitorWindow, TheHeadlinesFigureIsTheNamedGroupsOwnShare)
{
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    pass.snapshot.cpuUser = 80;
    pass.snapshot.cpuSystem = 10;
    // The system leads with three compilers, none of them near its share.
    pass.groups = {AppGroup{QStringLiteral("system"), QStringLiteral("Sistema"), std::nullopt,
                            {running(5001, "/usr/lib/gcc/cc1plus", 0, 12), running(5002, "/usr/bin/as", 0, 11),
                             running(5003, "/usr/bin/ld", 0, 33)}},
                   AppGroup{QStringLiteral("proc:make"), QStringLiteral("make"), std::nullopt,
                            {running(5004, "/usr/bin/make", getuid(), 40)}}};
    std::unique_ptr<MonitorModel> fed = handFedModel();
    const CpuPanel p = cpuPanel(app->window(), fed.get(), pass, {"system"});
    ASSERT_NE(p.made, nullptr);
    QQuickItem *system = p.rows[0], *title = findItem(p.panel, "verdictTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !plain(title).isEmpty(); }));
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("^CPU no talo: (.+) lidera com (\\d+)%\\.?$")).match(plain(title));
    ASSERT_TRUE(said.hasMatch()) << plain(title).toStdString();
    EXPECT_EQ(said.captured(1), QStringLiteral("o sistema"));
    // The row of the group it names reads the same figure.
    const QString rowFigure = system->property("item").toMap().value("texto").toString();
    EXPECT_EQ(rowFigure, said.captured(2) + QStringLiteral(",0%"));
}

// The page at both window sizes, live and with a CPU card opened over the
// groups of two accounts, held under the pointer.
TEST_F(MonitorWindow, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    const quint32 me = getuid();
    const quint32 them = me == 1001 ? 1002 : 1001;
    MonitorModel::Pass pass;
    pass.snapshot.memTotal = 1000;
    pass.snapshot.cpuUser = 80;
    pass.snapshot.cpuSystem = 10;
    pass.groups = groupedAmongPeople({running(4001, "/usr/local/bin/hogE", me, 80), running(4002, "/usr/local/bin/hogE", them, 3),
                                      running(4003, "/usr/local/bin/other", them, 20), running(4004, "/usr/sbin/cron", 0, 12)});
    std::unique_ptr<MonitorModel> fed = handFedModel();
    fed->aplicar(pass, true);
    fed->selecionar(Recurso::cpu);
    for (const QSize size : {QSize(1060, 680), QSize(1600, 1000)}) {
        app->window()->resize(size);
        const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
        ASSERT_TRUE(shots.save(app->window(), QStringLiteral("monitor") + suffix, [&] { return app->window()->size() == size; }, 10));
        std::unique_ptr<QObject> made = makeView(app->window(), "DetalheRecurso { z: 100; width: parent.width; height: parent.height }",
                                                 fed.get(), {{"recurso", "cpu"}});
        auto *panel = qobject_cast<QQuickItem *>(made.get());
        QQuickItem *own = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (own = findItem(panel, "usageRow_proc:hogE")) && panel->opacity() == 1; }));
        QTest::mouseMove(app->window(), own->mapToScene(QPointF(own->width() / 3, 20)).toPoint());
        ASSERT_TRUE(shots.save(app->window(), QStringLiteral("monitor-cpu-contas") + suffix,
                               [&] { return findItem(own, "quitButton")->opacity() == 1; }, 10));
    }
}
