#include "FakeMonitor.h"

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>

TEST(MonitorModel, QuitAndStopNeverHitAnotherProcess)
{
    FakeMonitor f;
    f.count();
    const pid_t child = Children::spawn("exec sleep 30");
    const std::optional<ProcInfo> listed = listedSleeper(child);
    ASSERT_TRUE(listed);
    // The pid now runs another executable than the one listed.
    ProcInfo reused = *listed;
    reused.executable = "/usr/bin/other";
    f.model->quit(AppGroup{"proc:other", "other", std::nullopt, {reused}}, true);
    f.clock.advance(5000);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 1; })); // refreshed after
    EXPECT_TRUE(Children::running(child));

    // An application no longer running: nothing sent, a refresh 1 s later.
    ProcInfo gone = reused;
    gone.pid = 999999;
    f.model->quit(AppGroup{"app:gone", "gone", std::nullopt, {gone}}, false);
    f.clock.advance(999);
    EXPECT_EQ(f.appliedCount, 1);
    f.clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 2; }));

    // A Homebrew server goes through brew only.
    QTemporaryDir dir;
    const QString brew = dir.filePath("brew");
    QFile script(brew);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\necho \"$@\" > " + dir.filePath("called") + "\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProcessScanner::setBrewPrograms({dir.filePath("missing"), brew});
    DevServer server;
    server.process = *listed;
    server.process.path = QStringLiteral("/opt/homebrew/Cellar/redis/7.2.4/bin/redis-server");
    server.ports = {6379};
    f.model->dismissRefusal();
    f.model->stop(server);
    ASSERT_TRUE(waitUntil([&] { return f.appliedCount == 3; }));
    QFile called(dir.filePath("called"));
    ASSERT_TRUE(called.open(QIODevice::ReadOnly));
    EXPECT_EQ(called.readAll(), QByteArray("services stop redis\n"));
    EXPECT_TRUE(Children::running(child));
    EXPECT_FALSE(f.model->refusal());

    // A brew that fails, or none at all, leaves the service running: the
    // page is told, never a silent success.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nexit 1\n");
    script.close();
    const std::pair<QStringList, const char *> failures[] = {
        {{brew}, "brewFailed"},
        {{dir.filePath("missing")}, "brewMissing"},
    };
    int applied = 3;
    for (const auto &[programs, reason] : failures) {
        ProcessScanner::setBrewPrograms(programs);
        f.model->stop(server);
        ASSERT_TRUE(waitUntil([&] { return f.appliedCount == applied + 1; })) << reason;
        ++applied;
        ASSERT_TRUE(f.model->refusal().has_value()) << reason;
        EXPECT_EQ(f.model->refusalVariant().toMap(), (QVariantMap{{"name", "redis"}, {"reason", reason}}));
        f.model->dismissRefusal();
    }
    ProcessScanner::setBrewPrograms({"/opt/homebrew/bin/brew", "/usr/local/bin/brew", "/home/linuxbrew/.linuxbrew/bin/brew"});

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// A server below Homebrew's folders whose folder is named as no formula is
// (here as the option that stops every service) is never handed to brew:
// it is stopped as any other server, by its own process.
TEST(MonitorModel, ANameNoFormulaHasNeverReachesBrew)
{
    FakeMonitor f;
    const pid_t child = Children::spawn("exec sleep 30");
    const std::optional<ProcInfo> listed = listedSleeper(child);
    ASSERT_TRUE(listed);
    QTemporaryDir dir;
    const QString brew = dir.filePath("brew");
    QFile script(brew);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\necho \"$@\" > " + dir.filePath("called") + "\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProcessScanner::setBrewPrograms({brew});
    DevServer server;
    server.process = *listed;
    server.ports = {6379};
    const std::pair<const char *, std::optional<QString>> formulas[] = {
        {"/opt/homebrew/opt/postgresql@16/bin/postgres", QStringLiteral("postgresql@16")},
        {"/usr/local/Cellar/gtk+3/3.24.41/bin/gtk3-demo", QStringLiteral("gtk+3")},
        {"/home/linuxbrew/.linuxbrew/opt/.hidden/bin/server", std::nullopt},
        {"/home/linuxbrew/.linuxbrew/opt/--all/bin/server", std::nullopt},
    };
    for (const auto &[path, formula] : formulas) {
        server.process.path = QString::fromUtf8(path);
        EXPECT_EQ(server.brewFormula(), formula) << path;
    }

    f.model->stop(server);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("called"))) << "brew was run";
    ProcessScanner::setBrewPrograms({"/opt/homebrew/bin/brew", "/usr/local/bin/brew", "/home/linuxbrew/.linuxbrew/bin/brew"});
}

TEST(MonitorModel, AStopThatLeftTheProcessRunningSaysWhy)
{
    FakeMonitor f;
    const pid_t child = Children::spawn("exec sleep 30");
    const std::optional<ProcInfo> listed = listedSleeper(child);
    ASSERT_TRUE(listed);
    ProcInfo execed = *listed;
    execed.executable = "/usr/bin/dash"; // what it ran when it was listed
    DevServer server;
    server.process = execed;
    server.project = QStringLiteral("site");
    f.model->stop(server);
    f.clock.advance(0);
    ASSERT_TRUE(f.model->refusal().has_value());
    EXPECT_EQ(f.model->refusal()->name, QStringLiteral("site"));
    EXPECT_EQ(f.model->refusal()->reason, ProcessStopper::Result::changed);
    EXPECT_EQ(f.model->refusalVariant().toMap().value("reason"), QStringLiteral("changed"));
    EXPECT_TRUE(Children::running(child));
    f.model->dismissRefusal();
    EXPECT_FALSE(f.model->refusalVariant().isValid());

    // An application: the same check before its signal.
    f.model->quit(AppGroup{"app:sleepy", "Sonolento", std::nullopt, {execed}}, false);
    ASSERT_TRUE(f.model->refusal().has_value());
    EXPECT_EQ(f.model->refusal()->name, QStringLiteral("Sonolento"));
    f.model->dismissRefusal();

    // Stopped as what it runs now: it ends, and nothing is to be said.
    server.process = *listed;
    f.model->stop(server);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    f.clock.advance(200);
    ASSERT_TRUE(waitForBackgroundWork());
    EXPECT_FALSE(f.model->refusal());
}

TEST(MonitorModel, WhatQmlReadsComesBackToQuit)
{
    FakeMonitor f;
    const pid_t child = Children::spawn("exec sleep 30");
    const std::optional<ProcInfo> listed = listedSleeper(child);
    ASSERT_TRUE(listed);
    MonitorModel::Pass pass;
    pass.groups = {AppGroup{"proc:sleep", "sleep", std::nullopt, {*listed}}};
    f.model->aplicar(pass, true);
    const QVariantMap group = f.model->groupRows()->rows().first();
    EXPECT_EQ(group.value("canStop"), true);
    EXPECT_EQ(group.value("processes").toList().first().toMap().value("pid"), child);
    f.model->aplicar(MonitorModel::Pass{}, true); // the group leaves the list; the page still holds it
    f.model->quit(group, false);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// The monitor is one of the processes it lists: whatever group holds it (a
// program of its own name, a desktop application, a bundle), that group
// offers neither quitting nor stopping, and a request for it that reaches
// the model anyway ends nothing and has nothing to report.
TEST(MonitorModel, ItNeverOffersToEndItself)
{
    FakeMonitor f;
    const std::optional<ProcInfo> self = listedProcess(getpid());
    ASSERT_TRUE(self);
    const pid_t child = Children::spawn("exec sleep 30");
    const std::optional<ProcInfo> sibling = listedSleeper(child);
    ASSERT_TRUE(sibling);
    MonitorModel::Pass pass;
    pass.groups = {AppGroup{"proc:monitorapp", "monitorapp", std::nullopt, {*self}},
                   AppGroup{"proc:sleep", "sleep", std::nullopt, {*sibling, *self}},
                   AppGroup{"app:monitorapp", "monitorapp", std::nullopt, {*self}},
                   AppGroup{"/opt/Monitor.app", "Monitor", QUrl::fromLocalFile("/opt/Monitor.app"), {*self}}};
    f.model->aplicar(pass, true);
    const QList<QVariantMap> rows = f.model->groupRows()->rows();
    ASSERT_EQ(rows.size(), pass.groups.size());
    for (const QVariantMap &row : rows) {
        SCOPED_TRACE(row.value("id").toString().toStdString());
        EXPECT_EQ(row.value("canQuit"), false);
        EXPECT_EQ(row.value("canStop"), false);
        for (const bool forcar : {false, true}) {
            f.model->quit(row, forcar);
            f.clock.advance(5000);
            ASSERT_TRUE(waitForBackgroundWork());
            EXPECT_FALSE(f.model->refusal());
        }
    }
    EXPECT_TRUE(Children::running(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
