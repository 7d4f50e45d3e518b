// What the mascot costs per frame: its logic alone in a few busy
// situations, then whole mascots in a window (the logic plus the scene's
// bindings on the main thread, and the frames the renderer then draws).
//
//   mascotbench            needs a display for the second part
#include "MascotBrain.h"
#include "VistaMascote.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Varrelo_MascotPlugin)

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Nanoseconds per frame of the logic, over `frames` frames at 60 a second.
double logicCost(const char *name, const std::function<void(MascotBrain &, double)> &prepare, int frames = 200000)
{
    QRandomGenerator random(7);
    MascotBrain m(0, false, [&] { return random.generateDouble(); });
    MascotBrain::Input e;
    e.vista = QRectF(100, 100, 106, 96);
    prepare(m, 0);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= frames; ++i) {
        e.agora = i / 60.0;
        // The pointer circles the view, so gaze and hover keep changing.
        e.pointer = QPointF(153 + 200 * std::cos(e.agora), 148 + 200 * std::sin(e.agora));
        m.quadro(e);
        if (i % 600 == 0)
            prepare(m, e.agora);
    }
    const double ns = double(clock.nsecsElapsed()) / frames;
    std::printf("  %-34s %8.0f ns\n", name, ns);
    return ns;
}

void onScreen(int count)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(QStringLiteral(R"(
import QtQuick
import Varrelo.Mascot
Window {
    width: 110 * %1; height: 100; visible: true; color: "#FF5A00"
    Row {
        Repeater {
            model: %1
            delegate: Mascote3D { width: 106; height: 96; humor: index % 2 ? Mascote3D.Trabalhando : Mascote3D.Normal }
        }
    }
}
)").arg(count).toUtf8(), QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    if (!window) {
        std::printf("  %s\n", qPrintable(c.errorString()));
        return;
    }
    runEventsFor(1500);
    std::vector<VistaMascote *> views;
    for (QQuickItem *i : window->contentItem()->childItems().constFirst()->childItems()) {
        if (auto *v = qobject_cast<VistaMascote *>(i))
            views.push_back(v);
    }

    // The main thread's share of a frame: every mascot's step and the
    // bindings that carry its pose into the scene.
    std::vector<double> times;
    for (int i = 0; i < 600; ++i) {
        QElapsedTimer t;
        t.start();
        for (VistaMascote *v : views)
            v->quadro();
        times.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(times.begin(), times.end());

    // Then the real loop for three seconds: frames drawn and processor time.
    int frames = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { ++frames; });
    const double cpu0 = cpuSeconds();
    runEventsFor(3000);
    const double cpu = cpuSeconds() - cpu0;
    std::printf("  %d on screen: step + bindings %6.1f µs (median), %6.1f µs (p95) a frame;"
                " drawn %.0f frames/s, %.0f%% of one core\n",
                count, times[times.size() / 2], times[times.size() * 95 / 100], frames / 3.0, cpu / 3 * 100);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    std::printf("Logic per frame:\n");
    logicCost("idle, following the pointer", [](MascotBrain &, double) {});
    logicCost("busy", [](MascotBrain &m, double t) { m.setHumor(MascotBrain::Humor::Trabalhando, t); });
    logicCost("sad, with tears", [](MascotBrain &m, double t) { m.ficarTriste(t); });
    logicCost("poked", [](MascotBrain &m, double t) {
        for (int i = 0; i < 9; ++i)
            m.cutucar(t);
    });
    logicCost("eating without end", [](MascotBrain &m, double t) { m.setHumor(MascotBrain::Humor::Comendo, t); });
    logicCost("a meal every 10 s", [](MascotBrain &m, double t) { m.comecarRefeicao(t); });

    std::printf("Mascots in a window (%s):\n", qPrintable(QGuiApplication::platformName()));
    for (int n : {1, 4})
        onScreen(n);
    return 0;
}
