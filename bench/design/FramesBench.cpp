// Frames drawn by the backdrops: none while idle, and the cost of one frame
// while they wave. Run it under a display (xvfb-run) and read the report:
//
//   frames_bench
#include "Fonts.h"
#include "Locations.h"
#include "Settings.h"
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

const char *kQml = R"(
import QtQuick
import Varrelo.Design

Window {
    width: 1200; height: 780; visible: true
    color: Theme.fundo
    property alias onda: morros.onda
    property alias trabalhando: textura.trabalhando
    property alias girando: pulso.running
    // A small spinner that forces frames, to time the whole scene's redraw.
    Rectangle { x: 1160; y: 8; width: 12; height: 12; color: Theme.accent
        RotationAnimator on rotation { id: pulso; running: false; from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }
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

struct Medida {
    int quadros = 0;
    double mediaMs = 0;
    double piorMs = 0;
    double atrasoMaximoMs = 0;
};

// Counts frames over `ms` and times each from the start of its sync to its
// swap; a 10 ms timer on the GUI thread measures how late events run.
Medida medir(QQuickWindow *janela, int ms)
{
    Medida m;
    std::vector<double> duracoes;
    QElapsedTimer quadro;
    auto inicio = QObject::connect(janela, &QQuickWindow::beforeSynchronizing, janela, [&] { quadro.start(); }, Qt::DirectConnection);
    auto fim = QObject::connect(janela, &QQuickWindow::frameSwapped, janela, [&] {
        ++m.quadros;
        if (quadro.isValid())
            duracoes.push_back(quadro.nsecsElapsed() / 1e6);
    }, Qt::DirectConnection);

    QElapsedTimer relogio;
    relogio.start();
    QElapsedTimer batida;
    batida.start();
    QTimer pulso;
    pulso.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        m.atrasoMaximoMs = std::max(m.atrasoMaximoMs, batida.nsecsElapsed() / 1e6 - 10);
        batida.restart();
    });
    pulso.start(10);
    while (relogio.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pulso.stop();
    QObject::disconnect(inicio);
    QObject::disconnect(fim);
    if (!duracoes.empty()) {
        double soma = 0;
        for (double d : duracoes)
            soma += d;
        m.mediaMs = soma / double(duracoes.size());
        m.piorMs = *std::max_element(duracoes.begin(), duracoes.end());
    }
    return m;
}

void relatar(const char *caso, const Medida &m, int ms)
{
    std::printf("%-34s %5d frames in %d ms (%.1f/s); frame %.2f ms avg, %.2f ms worst; GUI late by %.1f ms at most\n",
                caso, m.quadros, ms, m.quadros * 1000.0 / ms, m.mediaMs, m.piorMs, m.atrasoMaximoMs);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // A home of its own, so the settings it reads are the defaults.
    QTemporaryDir home;
    Locations::setHome(home.path());
    Settings::useFile(home.path() + QStringLiteral("/.config/Varrelo.ini"));
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.loadData(kQml);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *janela = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // The pointer rests away from the interactive backdrop, whose clock
    // runs while the pointer is over it.
    QCursor::setPos(janela->mapToGlobal(QPoint(1190, 10)));

    constexpr int ms = 3000;
    // Let the entrances finish first.
    medir(janela, 2000);
    relatar("idle (entrances over)", medir(janela, ms), ms);
    janela->setProperty("onda", true);
    medir(janela, 1000);
    relatar("hills waving (840 x 210)", medir(janela, ms), ms);
    janela->setProperty("onda", false);
    medir(janela, 1500);
    relatar("hills stopped again", medir(janela, ms), ms);

    janela->setProperty("trabalhando", true);
    medir(janela, 1000);
    relatar("side texture waving (250 x 330)", medir(janela, ms), ms);

    janela->setProperty("onda", true);
    relatar("both waving", medir(janela, ms), ms);
    janela->setProperty("onda", false);
    janela->setProperty("trabalhando", false);
    medir(janela, 1500);
    relatar("idle again", medir(janela, ms), ms);

    janela->setProperty("girando", true);
    relatar("static scene redrawn every frame", medir(janela, ms), ms);
    return 0;
}
