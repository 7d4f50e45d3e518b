#pragma once

#include "Children.h"
#include "Clock.h"
#include "MonitorModel.h"
#include "WaitUntil.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <unistd.h>

inline ProcInfo proc(qint32 pid, double cpu, qint64 memory = 0)
{
    ProcInfo p;
    p.pid = pid;
    p.path = QStringLiteral("/bin/p%1").arg(pid);
    p.cpu = cpu;
    p.memory = memory;
    p.uid = getuid();
    return p;
}

// A child process as the monitor lists it.
inline std::optional<ProcInfo> listedProcess(pid_t pid)
{
    const std::optional<ProcessEntry> entry = Children::listed(pid);
    return entry ? std::optional(ProcessScanner::fromEntry(*entry)) : std::nullopt;
}

// A child started as `exec sleep`, once the monitor lists it as sleep (not
// as the shell it began as).
inline std::optional<ProcInfo> listedSleeper(pid_t pid)
{
    std::optional<ProcInfo> listed;
    const bool seen = waitUntil([&] {
        listed = listedProcess(pid);
        return listed && listed->path.endsWith("sleep");
    });
    return seen ? listed : std::nullopt;
}

inline AppGroup group(const QString &id, QList<ProcInfo> procs)
{
    return AppGroup{id, id.mid(id.indexOf(':') + 1), std::nullopt, procs};
}

// A model on fake services: each pass hands out `next` and counts itself.
// With `baseline`, its readers take a first reading of their own, counted.
struct FakeMonitor {
    std::atomic<int> baselines = 0;
    std::atomic<int> passes = 0;
    QList<MonitorModel::Plan> plans;
    MonitorModel::Pass next;
    QStringList arguments;
    QSemaphore *gate = nullptr;
    QList<std::optional<PontoMinuto>> points;
    QList<qsizetype> saves;
    ManualClock clock;
    std::unique_ptr<MonitorModel> model;

    explicit FakeMonitor(bool baseline = false)
    {
        Clock::install(&clock);
        next.snapshot.memTotal = 1000;
        MonitorModel::Services s;
        if (baseline)
            s.baseline = [this] { ++baselines; };
        s.pass = [this](const MonitorModel::Plan &p) {
            if (gate)
                gate->acquire();
            ++passes;
            plans.append(p);
            return next;
        };
        s.loadHistory = [] { return QList<PontoMinuto>{}; };
        s.readPoint = [this]() -> std::optional<PontoMinuto> { return points.isEmpty() ? std::nullopt : points.takeFirst(); };
        s.saveHistory = [this](const QList<PontoMinuto> &p) { saves.append(p.size()); return true; };
        s.appActive = [] { return true; };
        s.cores = [] { return 4; };
        s.arguments = [this] { return arguments; };
        model = std::make_unique<MonitorModel>(s);
    }
    ~FakeMonitor()
    {
        model.reset();
        waitForBackgroundWork();
        Clock::install(nullptr);
    }
    // One pass through refresh(), waited for.
    void pass()
    {
        const int before = appliedCount;
        model->refresh();
        EXPECT_TRUE(waitUntil([&] { return appliedCount > before; }));
    }
    int appliedCount = 0;
    void count() { QObject::connect(model.get(), &MonitorModel::passApplied, [this] { ++appliedCount; }); }
};
