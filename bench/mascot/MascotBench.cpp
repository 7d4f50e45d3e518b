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

double cpuSegundos()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void esperar(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Nanoseconds per frame of the logic, over `quadros` frames at 60 a second.
double logica(const char *nome, const std::function<void(MascotBrain &, double)> &preparar, int quadros = 200000)
{
    QRandomGenerator dados(7);
    MascotBrain m(0, false, [&] { return dados.generateDouble(); });
    MascotBrain::Input e;
    e.vista = QRectF(100, 100, 106, 96);
    preparar(m, 0);
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 1; i <= quadros; ++i) {
        e.agora = i / 60.0;
        // The pointer circles the view, so gaze and hover keep changing.
        e.ponteiro = QPointF(153 + 200 * std::cos(e.agora), 148 + 200 * std::sin(e.agora));
        m.quadro(e);
        if (i % 600 == 0)
            preparar(m, e.agora);
    }
    const double ns = double(relogio.nsecsElapsed()) / quadros;
    std::printf("  %-34s %8.0f ns\n", nome, ns);
    return ns;
}

void naTela(int quantos)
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
)").arg(quantos).toUtf8(), QUrl());
    std::unique_ptr<QQuickWindow> janela(qobject_cast<QQuickWindow *>(c.create()));
    if (!janela) {
        std::printf("  %s\n", qPrintable(c.errorString()));
        return;
    }
    esperar(1500);
    std::vector<VistaMascote *> vistas;
    for (QQuickItem *i : janela->contentItem()->childItems().constFirst()->childItems()) {
        if (auto *v = qobject_cast<VistaMascote *>(i))
            vistas.push_back(v);
    }

    // The main thread's share of a frame: every mascot's step and the
    // bindings that carry its pose into the scene.
    std::vector<double> tempos;
    for (int i = 0; i < 600; ++i) {
        QElapsedTimer t;
        t.start();
        for (VistaMascote *v : vistas)
            v->quadro();
        tempos.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(tempos.begin(), tempos.end());

    // Then the real loop for three seconds: frames drawn and processor time.
    int quadros = 0;
    QObject::connect(janela.get(), &QQuickWindow::frameSwapped, janela.get(), [&] { ++quadros; });
    const double cpu0 = cpuSegundos();
    esperar(3000);
    const double cpu = cpuSegundos() - cpu0;
    std::printf("  %d on screen: step + bindings %6.1f µs (median), %6.1f µs (p95) a frame;"
                " drawn %.0f frames/s, %.0f%% of one core\n",
                quantos, tempos[tempos.size() / 2], tempos[tempos.size() * 95 / 100], quadros / 3.0, cpu / 3 * 100);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    std::printf("Logic per frame:\n");
    logica("idle, following the pointer", [](MascotBrain &, double) {});
    logica("busy", [](MascotBrain &m, double t) { m.setHumor(MascotBrain::Humor::Trabalhando, t); });
    logica("sad, with tears", [](MascotBrain &m, double t) { m.ficarTriste(t); });
    logica("poked", [](MascotBrain &m, double t) {
        for (int i = 0; i < 9; ++i)
            m.cutucar(t);
    });
    logica("eating without end", [](MascotBrain &m, double t) { m.setHumor(MascotBrain::Humor::Comendo, t); });
    logica("a meal every 10 s", [](MascotBrain &m, double t) { m.comecarRefeicao(t); });

    std::printf("Mascots in a window (%s):\n", qPrintable(QGuiApplication::platformName()));
    for (int n : {1, 4})
        naTela(n);
    return 0;
}
