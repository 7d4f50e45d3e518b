// Frames drawn by the backdrops: none while idle, and the cost of one frame
// while they wave. Run it under a display (xvfb-run) and read the report:
//
//   frames_bench
#include "Fonts.h"
#include "Locations.h"
#include "SymbolImageProvider.h"
#include "VarreloPlugins.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>


namespace {

// Loads one QML scene, switches its animations on and off from main, and prints a line of frame
// figures for each state. The root's property aliases let main reach the nested items with
// setProperty on the window. Each state is sampled by measure, which runs the event loop itself,
// so app.exec is not called; report then prints the result. Calls to measure without report only
// let a transition pass, so the order of steps in main matters.
const char *kQml = R"(
import QtQuick
import Varrelo.Design

Window {
    width: 1200; height: 780; visible: true
    color: Theme.fundo
    property alias onda: morros.onda
    property alias trabalhando: textura.trabalhando
    property alias spinning: spinner.running
    // A small spinner that forces frames, to time the whole scene's redraw.
    Rectangle { x: 1160; y: 8; width: 12; height: 12; color: Theme.accent
        RotationAnimator on rotation { id: spinner; running: false; from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }
    GradientShape { x: 10; y: 34; width: 250; height: 736; radius: 28; stops: Theme.lateral; from: Theme.lateralFrom; to: Theme.lateralTo }
    Item {
        x: 10; y: 440; width: 250; height: 330
        layer.enabled: true
        layer.effect: RoundedClip { radius: 28 }
        SidebarTexture { id: textura; anchors.fill: parent }
    }
    Item {
        x: 270; y: 34; width: 920; height: 736
        PinturaDeFundo { anchors.bottom: parent.bottom; width: parent.width; height: 640 }
        Item {
            x: 40; y: 300; width: 840; height: 400
            layer.enabled: true
            layer.effect: RoundedClip { radius: 28 }
            Halftone { id: morros; anchors.bottom: parent.bottom; width: parent.width; height: 210; interativo: true }
        }
    }
}
)";

struct Measure {
    int frames = 0;
    double meanMs = 0;
    double worstMs = 0;
    double maxLateMs = 0;
};

// Counts frames over `ms` and times each from the start of its sync to its
// swap; a 10 ms timer on the GUI thread measures how late events run.
Measure measure(QQuickWindow *window, int ms)
{
    // A run with no frames leaves mean and worst at 0, which is what an idle scene prints.
    Measure m;
    std::vector<double> durations;
    QElapsedTimer frame;
    // Under the threaded render loop these signals come from the render thread. The direct
    // connection reads the clock there at once; a queued one would add the GUI thread's delay to
    // the time.
    auto started = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { frame.start(); }, Qt::DirectConnection);
    auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        ++m.frames;
        // A swap whose sync came before the connection has no start time: it counts as a frame but
        // gives no duration.
        if (frame.isValid())
            durations.push_back(frame.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);

    QElapsedTimer clock;
    clock.start();
    QElapsedTimer beat;
    beat.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Lateness is the gap since the previous tick less the 10 ms interval: a gap of 26 ms
        // gives 16. Early ticks go negative and lose to the stored maximum.
        m.maxLateMs = std::max(m.maxLateMs, beat.nsecsElapsed() / 1e6 - 10);
        beat.restart();
    });
    tick.start(10);
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();
    // The lambdas hold references to this call's locals while the window lives on, so they must be
    // gone before the return.
    QObject::disconnect(started);
    QObject::disconnect(swapped);
    if (!durations.empty()) {
        double sum = 0;
        for (double d : durations)
            sum += d;
        m.meanMs = sum / double(durations.size());
        m.worstMs = *std::max_element(durations.begin(), durations.end());
    }
    return m;
}

void report(const char *label, const Measure &m, int ms)
{
    std::printf("%-34s %5d frames in %d ms (%.1f/s); frame %.2f ms avg, %.2f ms worst; GUI late by %.1f ms at most\n",
                label, m.frames, ms, m.frames * 1000.0 / ms, m.meanMs, m.worstMs, m.maxLateMs);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A home of its own, so the settings it reads are the defaults.
    QTemporaryDir home;
    // Set before the engine loads anything, so that no setting is read from the real home.
    Locations::setHome(home.path());
    Fonts::registerAll();
    // Qt Quick Controls needs its style chosen before any QML that imports it is loaded.
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider.
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.loadData(kQml);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // The pointer rests away from the interactive backdrop, whose clock
    // runs while the pointer is over it.
    QCursor::setPos(window->mapToGlobal(QPoint(1190, 10)));

    constexpr int ms = 3000;
    // Let the entrances finish first.
    measure(window, 2000);
    report("idle (entrances over)", measure(window, ms), ms);
    window->setProperty("onda", true);
    measure(window, 1000);
    report("hills waving (840 x 210)", measure(window, ms), ms);
    window->setProperty("onda", false);
    measure(window, 1500);
    report("hills stopped again", measure(window, ms), ms);

    window->setProperty("trabalhando", true);
    measure(window, 1000);
    report("side texture waving (250 x 330)", measure(window, ms), ms);

    window->setProperty("onda", true);
    // The side texture is still waving from the step before, so only the hills are switched on
    // here.
    report("both waving", measure(window, ms), ms);
    window->setProperty("onda", false);
    window->setProperty("trabalhando", false);
    measure(window, 1500);
    report("idle again", measure(window, ms), ms);

    window->setProperty("spinning", true);
    report("static scene redrawn every frame", measure(window, ms), ms);
    return 0;
}
