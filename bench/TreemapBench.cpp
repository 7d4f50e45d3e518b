// The storage map page in the application's window, on a large tree: how
// long from the end of the scan to the first frame drawn after it, and what
// one treemap layout of the root's children costs. Run under a display
// (xvfb-run):
//
//   treemapbench FOLDER
#include "EsfreloApp.h"
#include "AppContext.h"
#include "StorageModel.h"
#include "Treemap.h"
#include "VarreloPlugins.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    EsfreloApp::prepareAppearance();
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: treemapbench FOLDER\n");
        return 2;
    }
    const QString folder = app.arguments().at(1);

    EsfreloApp varrelo({QStringLiteral("varrelo"), QStringLiteral("--abrir"), QStringLiteral("storage")});
    if (!varrelo.openWindow())
        return 1;
    StorageModel &model = *varrelo.context()->storage();
    QQuickWindow &window = *varrelo.window();

    QElapsedTimer scan;
    QElapsedTimer sinceEnd;
    std::atomic<bool> ended = false;
    std::atomic<bool> synced = false;
    std::atomic<bool> reported = false;
    std::atomic<qint64> syncedAt = 0;
    QObject::connect(&model, &StorageModel::pendingChanged, &app, [&] {
        if (!model.pending().isEmpty() || ended)
            return;
        std::printf("scan: %.0f ms\n", double(scan.nsecsElapsed()) / 1e6);
        sinceEnd.start();
        ended = true;
        window.update();
    });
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

            QList<double> sizes;
            const QList<StorageNode *> children = model.root() ? model.root()->children() : QList<StorageNode *>();
            for (qsizetype i = 0; i < std::min<qsizetype>(children.size(), 60); ++i)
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

    scan.start();
    model.scan(folder);
    return app.exec();
}
