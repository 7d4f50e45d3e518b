#include "Variz.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Fase = EstadoOnboarding::Fase;
using Modo = EstadoOnboarding::Modo;

constexpr double kFrame = 1.0 / 60;

// A scene on a 1440 x 900 screen with a fake clock, pointer and pointer
// visibility; posts land when the test lets events run.
struct Scene {
    explicit Scene(bool piloto = false, QTextStream *fps = nullptr)
        : logic(1440, 900, &estado,
                {[this] { return cursor; }, [this](bool shown) { pointer.push_back(shown); }, fps, piloto, 3})
    {
    }
    void start() { logic.comecar(T); }
    // Frames come `step` apart, alternately shorter and longer by `jitter`.
    void frame(double step = kFrame)
    {
        T += step * (1 + (frames++ % 2 ? jitter : -jitter));
        logic.quadro(T);
    }
    // Frames until the scene time reaches `t` or `done` holds.
    template <typename Done>
    void runUntil(float t, Done done, double step = kFrame)
    {
        while (logic.t < t && !done())
            frame(step);
        QCoreApplication::processEvents();
    }
    void runUntil(float t)
    {
        runUntil(t, [] { return false; });
    }

    EstadoOnboarding estado;
    QPointF cursor{720, 450};
    std::vector<bool> pointer;
    double T = 100;
    double jitter = 0;
    int frames = 0;
    Variz logic;
};

// Cells the autopilot walks to clear the maze as it stands, stepped finely.
double cellsToClear(Labirinto lab)
{
    int arrivals = 0;
    for (double t = lab.inicio + 1.4; !lab.acabou && t < lab.inicio + 600; t += 1e-3) {
        const Labirinto::C before = lab.de;
        lab.passo(float(t), 1e-3f);
        arrivals += lab.de == before ? 0 : 1;
    }
    return arrivals + double(lab.prog);
}

} // namespace

TEST(Variz, TearPathStartsOffscreenAndLeavesPastTheRightEdge)
{
    Scene s;
    const QVector3D start = s.logic.caminho(0);
    EXPECT_FLOAT_EQ(start.x(), -720 - 220);
    EXPECT_FLOAT_EQ(start.y(), s.logic.pano.curve(-720) + 160);
    EXPECT_FLOAT_EQ(start.z(), 240);
    EXPECT_NEAR(s.logic.caminho(4.8f).x(), 720 + 100, 1e-3);
    const QVector3D mid = s.logic.caminho(3);
    EXPECT_FLOAT_EQ(mid.y(), s.logic.pano.curve(mid.x()));
}

TEST(Variz, MazeAreaIsTheProjectedGrid)
{
    Scene s;
    const QRectF a = s.estado.areaLab();
    const float c = s.logic.lab.cel, D = s.logic.D;
    const float k = D / (D + 40 - 0.3f * c);
    EXPECT_NEAR(a.width(), 21 * c * k, 1e-3);
    EXPECT_NEAR(a.height(), 11 * c * k, 1e-3);
    EXPECT_NEAR(a.center().x(), 720, 1e-3);
}

TEST(Variz, NothingMovesBeforeTheStart)
{
    Scene s;
    s.frame();
    EXPECT_EQ(s.logic.t, 0);
    EXPECT_EQ(s.logic.pano.pos, s.logic.pano.casa);
}

TEST(Variz, PlainStartTearsAndHandsOverToTheJunk)
{
    QString lines;
    QTextStream fps(&lines);
    Scene s(false, &fps);
    s.start();
    s.frame();
    EXPECT_TRUE(lines.startsWith(QStringLiteral("fps 1 fase rasgando\n")));
    EXPECT_EQ(s.logic.bocaAtual, QString()); // no mouth before the bite nears
    s.runUntil(1.3f);
    EXPECT_EQ(s.logic.bocaAtual, QStringLiteral("escancarada"));
    s.runUntil(4.9f);
    EXPECT_EQ(s.logic.olhoAtual, QStringLiteral("feliz"));
    EXPECT_LT(std::count(s.logic.pano.viva.begin(), s.logic.pano.viva.end(), 1), int(s.logic.pano.ca.size()));

    s.runUntil(6.1f - 0.02f);
    EXPECT_EQ(s.estado.fase(), Fase::rasgando);
    EXPECT_TRUE(s.pointer.empty());
    s.runUntil(6.12f);
    EXPECT_EQ(s.logic.fase, Fase::jogando);
    EXPECT_EQ(s.estado.fase(), Fase::jogando);
    EXPECT_EQ(s.pointer, std::vector<bool>{false});
    EXPECT_EQ(s.estado.total, 22);

    s.runUntil(6.3f);
    EXPECT_FALSE(s.logic.clothVisible); // faded out by 6.25 s
}

TEST(Variz, AutopilotEatsTheJunkThenPlaysTheMazeForever)
{
    Scene s(true);
    s.start();
    s.runUntil(60, [&] { return s.logic.fase == Fase::labirinto; });
    ASSERT_EQ(s.logic.fase, Fase::labirinto);
    EXPECT_EQ(s.estado.mordidas(), 22);
    EXPECT_NEAR(s.estado.gb(), 31.9, 1e-9);
    EXPECT_EQ(s.estado.ultimo(), QStringLiteral("acabou a comida"));
    EXPECT_EQ(s.estado.fase(), Fase::labirinto);
    EXPECT_EQ(s.estado.modo(), Modo::sozinho);
    EXPECT_EQ(s.pointer, (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.logic.lab.piloto);
    EXPECT_FLOAT_EQ(s.logic.lab.inicio, s.logic.fimEm + 0.5f);
    EXPECT_TRUE(waitUntil([&] { return s.estado.gb() == 0 && s.estado.ultimo().isEmpty(); }));

    // The autopilot clears the maze, scoring, and it is built again 1.8 s later.
    s.runUntil(s.logic.t + 300, [&] { return s.logic.lab.acabou; });
    ASSERT_TRUE(s.logic.lab.acabou);
    EXPECT_GT(s.estado.gb(), 0);
    const QString last = s.estado.ultimo();
    const float cleared = s.logic.t;
    EXPECT_FLOAT_EQ(s.logic.reiniciarLabEm, cleared + 1.8f);
    EXPECT_TRUE(s.estado.dica().isEmpty()); // no hints in the mascot's own game
    s.runUntil(cleared + 1.7f);
    EXPECT_TRUE(s.logic.lab.acabou);
    s.runUntil(cleared + 1.9f);
    EXPECT_FALSE(s.logic.lab.acabou);
    EXPECT_EQ(s.estado.gb(), 0);
    EXPECT_EQ(s.estado.ultimo(), last);
}

TEST(Variz, BiteNearThePointerScoresTheItem)
{
    Scene s;
    s.start();
    s.runUntil(6.2f);
    const auto &first = s.logic.comidas[0].comida;
    // The pointer over the first item: its screen point is the projection.
    const float k = s.logic.D / (s.logic.D - first.position[2]);
    s.cursor = QPointF(720 + first.position[0] * k, 450 - first.position[1] * k);
    s.runUntil(12, [&] { return s.logic.comidosN > 0; });
    ASSERT_EQ(s.logic.comidosN, 1);
    ASSERT_EQ(s.logic.voando.size(), 1u);
    // Whichever item the mouth met first on its way.
    const int bitten = s.logic.voando[0].junkIndex;
    const Lixo3D::Item &row = Lixo3D::table()[size_t(bitten)];
    EXPECT_TRUE(s.logic.comidas[size_t(bitten)].comida.comida);
    EXPECT_NEAR(s.estado.gb(), row.gb, 1e-9);
    // A name such as "cache.db" keeps its dot.
    EXPECT_EQ(s.estado.ultimo(), QString::asprintf("+%.1f GB  ·  ", row.gb).replace(u'.', u',') + row.nome);
    EXPECT_EQ(s.estado.mordidas(), 1);
    EXPECT_EQ(s.logic.olhoAtual, QStringLiteral("feliz"));
    const float bite = s.logic.mordidaEm;
    s.runUntil(bite + 0.21f);
    for (const auto &v : s.logic.voando)
        EXPECT_NE(v.junkIndex, bitten); // in the mouth 0.2 s after the bite
}

TEST(Variz, UserGameGivesItsHints)
{
    Scene s(true);
    s.start();
    s.runUntil(60, [&] { return s.logic.fase == Fase::labirinto; });
    s.logic.querDir = {1, 0};
    s.logic.pedidoJogar = true;
    s.frame();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.logic.lab.piloto);
    EXPECT_EQ(s.estado.modo(), Modo::voce);
    EXPECT_EQ(s.estado.dica(), QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    s.logic.lab.popups.clear(); // nothing in the way along row 5

    s.runUntil(s.logic.t + 5, [&] { return s.logic.labComidos >= 4; });
    QCoreApplication::processEvents();
    EXPECT_EQ(s.logic.labComidos, 4);
    EXPECT_EQ(s.estado.dica(), QStringLiteral("Isso! Come tudo."));
    EXPECT_GT(s.estado.gb(), 0);
    EXPECT_TRUE(s.estado.ultimo().startsWith(QStringLiteral("+0,")));
}

TEST(Variz, CollisionCostsHalfAGigabyteAndFloorsAtZero)
{
    Scene s(true);
    s.start();
    s.runUntil(60, [&] { return s.logic.fase == Fase::labirinto; });
    s.logic.pedidoJogar = true;
    s.logic.querDir = {};
    s.frame();
    s.runUntil(s.logic.t + 1.5f);
    // A pop-up on the mascot's cell.
    auto &pop = s.logic.lab.popups[0];
    pop.de = pop.para = s.logic.lab.de;
    pop.prog = 0;
    s.frame();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.estado.gb(), 0);
    EXPECT_EQ(s.estado.ultimo(), QStringLiteral("travou: \u22120,5 GB"));
    EXPECT_EQ(s.estado.dica(), QStringLiteral("Pop-up trava ele. Desvia!"));
    s.frame();
    EXPECT_EQ(s.logic.bocaAtual, QStringLiteral("o"));
    EXPECT_EQ(s.logic.olhoAtual, QStringLiteral("piscada"));
}

TEST(Variz, PermissionRequestFromAnyPhase)
{
    for (float at : {1.0f, 7.0f, -1.0f}) {
        SCOPED_TRACE(at);
        Scene s(true);
        s.start();
        if (at > 0)
            s.runUntil(at);
        else
            s.runUntil(60, [&] { return s.logic.fase == Fase::labirinto; });
        s.estado.setDica(QStringLiteral("uma dica"));
        s.logic.pedidoPermissao = true;
        s.frame();
        QCoreApplication::processEvents();
        EXPECT_EQ(s.logic.fase, Fase::permissao);
        EXPECT_EQ(s.estado.fase(), Fase::permissao);
        EXPECT_TRUE(s.estado.dica().isEmpty());
        ASSERT_FALSE(s.pointer.empty());
        EXPECT_TRUE(s.pointer.back());
        s.runUntil(s.logic.t + 0.45f);
        EXPECT_FALSE(s.logic.mazeVisible);
        for (const auto &j : s.logic.comidas)
            EXPECT_FALSE(j.onGround);
        EXPECT_EQ(s.logic.bocaAtual, QStringLiteral("meia"));
    }
}

TEST(Variz, StartAtThePermissionStepAndFlyAway)
{
    Scene s;
    s.logic.comecarNaPermissao(s.T);
    EXPECT_EQ(s.logic.bocaJogo, QVector3D(0, -0.7f * 900, 140));
    s.frame();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.logic.fase, Fase::permissao);
    EXPECT_EQ(s.estado.fase(), Fase::permissao);
    EXPECT_FALSE(s.logic.clothVisible);

    s.estado.grantAccess();
    s.runUntil(1);
    EXPECT_GT(s.logic.liberadoEm, 0);
    EXPECT_EQ(s.logic.olhoAtual, QStringLiteral("feliz"));

    s.logic.voo = Variz::Flight{QPointF(150, 120), 96};
    s.runUntil(5);
    const float k = (s.logic.D - 140) / s.logic.D;
    EXPECT_NEAR(s.logic.bocaJogo.x(), (150 - 720) * k, 0.5);
    EXPECT_NEAR(s.logic.bocaJogo.y(), (450 - 120) * k, 0.5);
    EXPECT_NEAR(s.logic.fatorLab, 96 / (0.12f * 900), 1e-3);
}

TEST(Variz, ALongGapIsCaughtUpInBoundedSteps)
{
    Scene s;
    s.start();
    s.runUntil(1);
    s.frame(0.6);
    EXPECT_NEAR(s.logic.clothSteps, 72, 1); // the cloth's 1/120 s steps, all of them
    s.frame(3);
    EXPECT_NEAR(s.logic.clothSteps, 240, 1); // two seconds' worth at most
    const float before = s.logic.t;
    s.frame(60);
    EXPECT_NEAR(s.logic.t, before + 60, 1e-3); // the timeline keeps the clock
}

TEST(Variz, HandingBackTheFadingClothCatchesUpNothing)
{
    // While the main window draws its first frames a slow frame must not
    // become a long cloth step, which would hold the next one back too.
    Scene s;
    s.start();
    s.runUntil(1);
    s.logic.handingBack = true;
    const float before = s.logic.t;
    s.frame(0.6);
    EXPECT_EQ(s.logic.clothSteps, 2);
    s.frame(1.0 / 60);
    EXPECT_EQ(s.logic.clothSteps, 2); // the dropped time is not owed
    EXPECT_NEAR(s.logic.t, before + 0.6 + 1.0 / 60, 1e-3); // the mascot keeps the clock
}

TEST(Variz, TheMascotWaitsBeyondTheLeftEdgeAndEntersFromThere)
{
    Scene s;
    const auto rightEdgeOnScreen = [&] {
        const Variz &l = s.logic;
        const QVector3D c = l.critterPosition;
        // The model is 12 % of the screen tall; a generous half of it.
        return 720 + (c.x() + 0.09f * 900 * l.fatorLab) * l.D / (l.D - c.z());
    };
    EXPECT_LT(rightEdgeOnScreen(), 0);
    EXPECT_FLOAT_EQ(s.logic.critterScale.z(), s.logic.escala);
    EXPECT_EQ(s.logic.bocaAtual, QString());
    EXPECT_EQ(s.logic.olhoAtual, QStringLiteral("aberto"));
    s.start();
    while (s.logic.t < 0.4f) {
        s.frame();
        EXPECT_LT(rightEdgeOnScreen(), 0) << s.logic.t;
    }
    while (s.logic.t < 1.1f) {
        s.frame();
        EXPECT_EQ(s.logic.bocaAtual, QString()) << s.logic.t;
    }
    s.runUntil(1.6f);
    EXPECT_GT(rightEdgeOnScreen(), 0);
}

TEST(Variz, TheShowKeepsItsTimingAtAFewFramesASecond)
{
    // A software rasteriser draws the onboarding 2 to 10 frames a second,
    // unevenly: the cloth, the chase after the junk and the maze keep the
    // pace they have at 60.
    struct Seen {
        int clothSteps = 0; // in the first second
        float junkEaten = 0;
        double cellsPerSecond = 0; // clearing the maze with nothing in the way
    };
    const auto watch = [](double step) {
        Seen r;
        Scene s(true);
        s.jitter = step > kFrame ? 0.2 : 0;
        s.start();
        while (s.logic.t < 1) {
            s.frame(step);
            r.clothSteps += s.logic.clothSteps;
        }
        s.runUntil(120, [&] { return s.logic.fase == Fase::labirinto; }, step);
        r.junkEaten = s.logic.t;
        Labirinto &lab = s.logic.lab;
        lab.popups.clear(); // nothing freezes the mascot
        lab.lixeiras.clear(); // nor speeds it up
        const double cells = cellsToClear(lab);
        const float from = lab.inicio + 1.4f;
        s.runUntil(from + 600, [&] { return lab.acabou; }, step);
        r.cellsPerSecond = cells / double(s.logic.t - from);
        return r;
    };
    const Seen reference = watch(kFrame);
    EXPECT_NEAR(reference.clothSteps, 120, 2);
    EXPECT_NEAR(reference.cellsPerSecond, 5.8, 0.1);
    for (int rate : {10, 2}) {
        SCOPED_TRACE(rate);
        const Seen r = watch(1.0 / rate);
        EXPECT_NEAR(r.clothSteps, 120, 1.2 * 120 / rate);
        EXPECT_NEAR(r.junkEaten, reference.junkEaten, 0.5 + 1.2 / rate);
        EXPECT_NEAR(r.cellsPerSecond, 5.8, 0.25);
    }
}

TEST(Variz, RestartTearsTheSameWayAgain)
{
    Scene s;
    s.start();
    s.runUntil(3);
    const auto viva = s.logic.pano.viva;
    s.logic.comecar(s.T);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.logic.pano.pos, s.logic.pano.casa);
    EXPECT_EQ(s.logic.fase, Fase::rasgando);
    EXPECT_EQ(s.logic.comidas.size(), 22u);
    EXPECT_EQ(s.estado.fase(), Fase::rasgando);
    EXPECT_EQ(s.estado.gb(), 0);
}
