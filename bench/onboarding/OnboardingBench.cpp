// Milliseconds per frame of the onboarding's logic on a 1440 x 900 screen:
// the cloth's two fixed steps with its mesh (indices and normals) through a
// whole tear, one maze step on autopilot, and the whole scene's frame (tear,
// junk on autopilot, maze) at 60 frames a second. Then the maze's speed in
// cells a second when the scene gets 60, 10 or 2 frames a second, unevenly
// spaced (every other gap 20 % shorter, the next 20 % longer), as a software
// rasteriser draws it.
#include "EstadoOnboarding.h"
#include "Labirinto.h"
#include "Pano.h"
#include "Variz.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char *what, std::vector<double> &frames)
{
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    std::printf("%-28s mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms  (%zu frames)\n", what,
                sum / double(frames.size()), frames[frames.size() / 2], frames[frames.size() * 95 / 100],
                frames.back(), frames.size());
}

// Cells a second the autopilot walks while it clears the maze, with nothing
// to freeze or speed it, when the scene's frames come `period` apart. The
// path is counted by stepping a copy of the maze finely.
double mazeCellsPerSecond(double period)
{
    EstadoOnboarding estado;
    Variz scene(1440, 900, &estado, {{}, {}, nullptr, true, 7});
    double T = 1;
    int frame = 0;
    const auto next = [&] {
        T += period * (frame++ % 2 ? 1.2 : 0.8);
        scene.quadro(T);
        QCoreApplication::processEvents();
    };
    scene.comecar(T);
    while (scene.fase != Variz::Fase::labirinto && scene.t < 200)
        next();
    Labirinto &lab = scene.lab;
    lab.popups.clear();
    lab.lixeiras.clear();
    Labirinto copy = lab;
    int arrivals = 0;
    for (double t = copy.inicio + 1.4; !copy.acabou && t < copy.inicio + 600; t += 1e-3) {
        const Labirinto::C before = copy.de;
        copy.passo(float(t), 1e-3f);
        arrivals += copy.de == before ? 0 : 1;
    }
    const float from = lab.inicio + 1.4f;
    while (!lab.acabou && scene.t < from + 600)
        next();
    return (arrivals + double(copy.prog)) / double(scene.t - from);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const float W = 1440, H = 900, D = H * 0.5f / 0.26794916f;
    Pano pano(W, H, D);
    std::vector<double> cloth;
    // The scene's timeline at 60 frames a second: the cut from 1.6 s, the
    // release at 5.4 s, the cloth hidden at 6.25 s.
    for (int run = 0; run < 3; ++run) {
        pano.recomecar();
        for (float t = 0; t < 6.25f; t += 1.0f / 60) {
            const float s = std::clamp((t - 1.6f) / 3.2f, 0.0f, 1.0f);
            const float corte = t > 1.6f ? -W / 2 - 20 + s * s * (2.2f - 1.2f * s) * (W + 120) : -1e9f;
            std::optional<float> solta;
            if (t > 5.4f)
                solta = t - 5.4f;
            const auto start = Clock::now();
            pano.passo(1.0f / 120, corte, solta);
            pano.passo(1.0f / 120, corte, solta);
            const auto idx = pano.indices();
            const auto normals = pano.normais(idx);
            cloth.push_back(ms(Clock::now() - start));
            if (normals.empty())
                return 1;
        }
    }
    report("cloth, 2 steps + mesh", cloth);

    Labirinto lab(W, H, -40, 1);
    lab.montar(0);
    std::vector<double> maze;
    for (float t = 0; t < 120; t += 1.0f / 60) {
        const auto start = Clock::now();
        lab.passo(t, 1.0f / 60);
        maze.push_back(ms(Clock::now() - start));
        if (lab.acabou)
            lab.montar(t);
    }
    report("maze step (autopilot)", maze);

    EstadoOnboarding estado;
    Variz scene(W, H, &estado, {{}, {}, nullptr, true, 1});
    std::vector<double> tear, eating, playing;
    double T = 1;
    scene.comecar(T);
    while (scene.t < 40) {
        T += 1.0 / 60;
        const auto start = Clock::now();
        scene.quadro(T);
        const double took = ms(Clock::now() - start);
        (scene.fase == Variz::Fase::rasgando ? tear
         : scene.fase == Variz::Fase::jogando ? eating : playing).push_back(took);
        QCoreApplication::processEvents();
    }
    report("scene frame, tearing", tear);
    report("scene frame, eating", eating);
    report("scene frame, maze", playing);

    for (int rate : {60, 10, 2})
        std::printf("maze at %2d frames a second   %.2f cells a second\n", rate, mazeCellsPerSecond(1.0 / rate));
    return 0;
}
