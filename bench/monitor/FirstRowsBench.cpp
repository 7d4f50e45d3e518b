// The monitor page in the application's window, opened on a machine with
// many processes and busy loops: how long from the window's opening to the
// first pass shown (the page leaves "Lendo o computador…") and to the first
// frame drawn after it. Each run opens a new window; the load average is
// printed beside the figures. Run under a display, over an empty home:
//
//   HOME=$(mktemp -d) xvfb-run -a -s "-screen 0 1600x1000x24"
//       monitor_first_rows [--runs N] [--sleepers N] [--busy N]
//
// (one command line).
//
// --sleepers starts that many sleeping processes (1,300 by default), --busy
// that many loops that each keep a core busy (none by default).
#include "AppContext.h"
#include "EsfreloApp.h"
#include "MonitorModel.h"
#include "VarreloPlugins.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

pid_t spawn(const char *const argv[])
{
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) == 0 ? pid : -1;
}

double loadAverage()
{
    double load = 0;
    getloadavg(&load, 1);
    return load;
}

struct Run {
    double loaded = 0;
    double drawn = 0;
};

// One window on the monitor page: seconds to the first pass shown and to
// the first frame after it; -1 for what did not come within two minutes.
Run openOnce()
{
    Run run{-1, -1};
    QElapsedTimer clock;
    clock.start();
    auto varrelo = std::make_unique<EsfreloApp>(QStringList{QStringLiteral("varrelo"), QStringLiteral("--abrir"), QStringLiteral("monitor")});
    if (!varrelo->openWindow())
        return run;
    MonitorModel *model = varrelo->context()->monitor();
    QQuickWindow *window = varrelo->window();
    QEventLoop loop;
    QObject::connect(model, &MonitorModel::loadedChanged, &loop, [&] {
        run.loaded = double(clock.nsecsElapsed()) / 1e9;
        window->update();
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (run.loaded >= 0 && run.drawn < 0) {
            run.drawn = double(clock.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    EsfreloApp::prepareAppearance();
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int runs = option("--runs", 5);
    const int sleepers = option("--sleepers", 1300);
    const int busy = option("--busy", 0);

    std::vector<pid_t> children;
    for (int i = 0; i < sleepers; ++i) {
        const char *sleep[] = {"sleep", "3600", nullptr};
        if (const pid_t pid = spawn(sleep); pid > 0)
            children.push_back(pid);
    }
    for (int i = 0; i < busy; ++i) {
        const char *loop[] = {"sh", "-c", "while :; do :; done", nullptr};
        if (const pid_t pid = spawn(loop); pid > 0)
            children.push_back(pid);
    }
    // The busy loops' load builds up over a minute; the figures are taken
    // beside it as it stands.
    if (busy > 0)
        sleep(20);

    std::vector<double> loaded, drawn;
    const double loadBefore = loadAverage();
    for (int i = 0; i < runs; ++i) {
        const Run r = openOnce();
        std::printf("run %d: first pass shown %.2f s, drawn %.2f s, load average %.1f\n", i + 1, r.loaded, r.drawn, loadAverage());
        std::fflush(stdout);
        loaded.push_back(r.loaded);
        drawn.push_back(r.drawn);
    }
    const double loadAfter = loadAverage();

    for (pid_t pid : children)
        kill(pid, SIGKILL);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);

    std::printf("%d sleeping processes and %d busy loops added, %d runs, medians: first pass shown %.2f s, "
                "drawn %.2f s; load average %.1f before, %.1f after, on %ld cores\n",
                sleepers, busy, runs, median(loaded), median(drawn), loadBefore, loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
