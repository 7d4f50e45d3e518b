// The storage map page in the application's window, on a large tree: how
// long the scan takes, how long from its end to the first frame drawn after
// it, how the window kept drawing meanwhile (frames a second, the longest
// gap between frames, the longest time the GUI thread was busy at once and
// how much of it was CPU work rather than waiting), the
// process's peak memory, and what one treemap layout of the root's children
// costs. Run under a display (xvfb-run):
//
//   treemapbench FOLDER
//
// With --engine, only the scanner measures the folder's entries, with no
// window and no model, for the memory the page is compared with:
//
//   treemapbench --engine FOLDER
#include "EsfreloApp.h"
#include "AppContext.h"
#include "StorageModel.h"
#include "StorageScanner.h"
#include "Treemap.h"
#include "TreeWalk.h"
#include "VarreloPlugins.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <time.h>

namespace {

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The calling thread's CPU time.
qint64 threadCpu()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int engineOnly(const QString &folder)
{
    const QByteArray root = QFile::encodeName(folder);
    QByteArrayList items;
    for (const QByteArray &name : TreeWalk::list(root))
        items.append(root + '/' + name);
    QElapsedTimer clock;
    clock.start();
    std::mutex mutex;
    qint64 total = 0;
    std::vector<StorageScanner::Measured> measured;
    StorageScanner::scan(items, [&](const QByteArray &, std::optional<StorageScanner::Measured> item) {
        std::lock_guard lock(mutex);
        if (item) {
            total += item->size;
            measured.push_back(std::move(*item));
        }
    });
    std::printf("engine: %lld entries, %.0f ms, %lld bytes, peak %.0f MB\n", static_cast<long long>(items.size()),
                double(clock.nsecsElapsed()) / 1e6, static_cast<long long>(total), peakMegabytes());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--engine") == 0) {
        QCoreApplication app(argc, argv);
        return engineOnly(app.arguments().at(2));
    }
    QGuiApplication app(argc, argv);
    EsfreloApp::prepareAppearance();
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: treemapbench [--engine] FOLDER\n");
        return 2;
    }
    const QString folder = args.at(1);

    EsfreloApp varrelo({QStringLiteral("varrelo"), QStringLiteral("--abrir"), QStringLiteral("storage")});
    if (!varrelo.openWindow())
        return 1;
    StorageModel &model = *varrelo.context()->storage();
    QQuickWindow &window = *varrelo.window();

    QElapsedTimer scan;
    QElapsedTimer sinceEnd;
    std::atomic<bool> scanning = false;
    std::atomic<bool> ended = false;
    std::atomic<bool> synced = false;
    std::atomic<bool> reported = false;
    std::atomic<qint64> syncedAt = 0;
    // Frames while the scan runs, from the render thread.
    std::atomic<int> frames = 0;
    std::atomic<qint64> lastFrame = -1;
    std::atomic<qint64> longestFrameGap = 0;
    // The GUI thread's turns: a 5 ms timer that fires late by as long as the
    // thread was busy, and how much of that it spent on the CPU (the rest it
    // waited, for the render thread or the X server).
    QElapsedTimer turns;
    qint64 lastTurn = 0;
    qint64 lastCpu = 0;
    qint64 longestBusy = 0;
    qint64 longestBusyCpu = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
        const qint64 now = turns.nsecsElapsed();
        const qint64 cpu = threadCpu();
        if (now - lastTurn - 5'000'000 > longestBusy) {
            longestBusy = now - lastTurn - 5'000'000;
            longestBusyCpu = cpu - lastCpu;
        }
        lastTurn = now;
        lastCpu = cpu;
    });

    QObject::connect(&model, &StorageModel::pendingChanged, &app, [&] {
        if (model.pendingCount() > 0 || ended)
            return;
        const double seconds = double(scan.nsecsElapsed()) / 1e9;
        scanning = false;
        probe.stop();
        std::printf("scan: %.0f ms\n", seconds * 1e3);
        std::printf("while scanning: %.1f frames/s, longest gap between frames %.0f ms, "
                    "GUI thread busy at most %.0f ms at once (%.0f ms of it on the CPU)\n",
                    frames / seconds, double(longestFrameGap) / 1e6, double(longestBusy) / 1e6,
                    double(longestBusyCpu) / 1e6);
        sinceEnd.start();
        ended = true;
        window.update();
    });
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!scanning)
            return;
        const qint64 now = scan.nsecsElapsed();
        const qint64 last = lastFrame.exchange(now);
        if (last >= 0)
            longestFrameGap = std::max<qint64>(longestFrameGap, now - last);
        ++frames;
    }, Qt::DirectConnection);
    // The first frame that shows the finished tree is the first one whose
    // scene was synchronised from the GUI thread after the scan ended.
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &app, [&] {
        if (ended && !synced.exchange(true))
            syncedAt = sinceEnd.nsecsElapsed();
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!synced || reported.exchange(true))
            return;
        const double ms = double(sinceEnd.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(&app, [&, ms] {
            std::printf("scan end to the scene's sync: %.1f ms\n", double(syncedAt) / 1e6);
            std::printf("scan end to first frame: %.1f ms\n", ms);
            std::printf("peak memory: %.0f MB\n", peakMegabytes());

            QList<double> sizes;
            const QList<StorageNode *> children = model.root() ? model.root()->children() : QList<StorageNode *>();
            for (qsizetype i = 0; i < std::min<qsizetype>(children.size(), StorageModel::blockLimit); ++i)
                sizes.append(double(children[i]->size()));
            constexpr int rounds = 10'000;
            QElapsedTimer layout;
            layout.start();
            volatile qsizetype sink = 0;
            for (int i = 0; i < rounds; ++i)
                sink = sink + Treemap::squarify(sizes, QRectF(0, 0, 700 + i % 3, 600)).size();
            std::printf("one layout of %lld blocks: %.1f µs\n", static_cast<long long>(sizes.size()),
                        double(layout.nsecsElapsed()) / 1e3 / rounds);
            QCoreApplication::quit();
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);

    const auto startScan = [&] {
        std::printf("peak memory before the scan: %.0f MB\n", peakMegabytes());
        scanning = true;
        turns.start();
        lastCpu = threadCpu();
        probe.start();
        scan.start();
        model.scan(folder);
    };
    // Let the window settle before the scan: a second after its first frame,
    // once what follows that frame (the island's panel made ahead) is done.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [&] { QTimer::singleShot(1000, &app, startScan); },
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    return app.exec();
}
