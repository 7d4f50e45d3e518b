#include "Children.h"
#include "MonitorWindow.h"
#include "VarreloPlugins.h"

#include <QTemporaryDir>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// The pid runs a newer process than the one listed (its start time differs):
// the stopper spares it, and the page says nothing was ended.
TEST_F(MonitorWindow, EndingAProcessWhosePidWasReusedSaysItHadEndedAndNothingWasEnded)
{
    const pid_t child = Children::spawn("exec sleep 30");
    std::optional<ProcessEntry> entry;
    ASSERT_TRUE(waitUntil([&] { return (entry = Children::listed(child)) && entry->path.endsWith("sleep"); }));
    ProcInfo listed = ProcessScanner::fromEntry(*entry);
    listed.startTicks -= 1;
    const AppGroup hog{QStringLiteral("proc:hogF"), QStringLiteral("hogF"), std::nullopt, {listed}};
    ASSERT_TRUE(hog.canStop());
    model()->quit(hog, false);

    QQuickItem *title = visibleItem("alertTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("hogF já tinha terminado"));
    EXPECT_TRUE(Children::running(child));
    click(visibleItem("alertOk"));
    EXPECT_TRUE(waitUntil([&] { return !model()->refusal(); }));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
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

// The side panel's disk gauge shows the disk card's reading, taken by each
// pass, in the same turn that shows the pass: one figure for one disk.
TEST_F(MonitorWindow, TheSidePanelsDiskGaugeShowsThePassesReading)
{
    QQuickItem *disk = item("disk");
    ASSERT_NE(disk, nullptr);
    auto *gauge = disk->property("gauge").value<QObject *>();
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(gauge->property("active").toBool());
    const auto reading = [&] { return std::make_pair(gauge->property("total").toLongLong(), gauge->property("free").toLongLong()); };

    // This machine's disk, as the page's own passes read it.
    std::optional<std::pair<qint64, qint64>> gaugeAtPass, cardAtPass;
    const QMetaObject::Connection watching = QObject::connect(model(), &MonitorModel::passApplied, model(), [&] {
        gaugeAtPass = reading();
        cardAtPass = std::make_pair(model()->snapshot()->diskTotal, model()->snapshot()->diskFree);
    });
    ASSERT_TRUE(waitUntil([&] { return gaugeAtPass.has_value(); }));
    QObject::disconnect(watching);
    EXPECT_GT(cardAtPass->first, 0);
    EXPECT_EQ(gaugeAtPass, cardAtPass);

    // A pass whose disk differs from anything the gauge could read itself.
    std::unique_ptr<MonitorModel> fed = handFedModel();
    MonitorModel::Pass pass = cpuPass(1, 1);
    pass.snapshot.diskTotal = 7777777777777;
    pass.snapshot.diskFree = 1234567890123;
    fed->aplicar(pass, true);
    EXPECT_EQ(reading(), std::make_pair(pass.snapshot.diskTotal, pass.snapshot.diskFree));
}
