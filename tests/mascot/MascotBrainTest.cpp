#include "MascotBrain.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using Humor = MascotBrain::Humor;

// A mascot whose clock, pointer and dice the test holds. The view is a
// 106 × 96 frame at (100, 100) on screen.
class Brain : public ::testing::Test
{
protected:
    static constexpr double inicio = 100;

    MascotBrain &criar(bool parado = false)
    {
        m.emplace(inicio, parado, [this] {
            if (dados.empty())
                return 0.9;
            const double d = dados.front();
            dados.pop_front();
            return d;
        });
        return *m;
    }

    MascotBrain::Input entrada() const
    {
        MascotBrain::Input e;
        e.agora = agora;
        e.ponteiro = ponteiro;
        e.vista = QRectF(100, 100, 106, 96);
        e.ativo = true;
        return e;
    }

    void quadro(double dt = 1.0 / 60)
    {
        agora += dt;
        m->quadro(entrada());
    }

    void passar(double segundos)
    {
        const int n = int(segundos * 60 + 0.5);
        for (int i = 0; i < n; ++i)
            quadro();
    }

    // Frames until the meal clock reaches `tempo`.
    void ateORelogioDaRefeicao(double tempo)
    {
        while (m->refeicao() && m->refeicao()->tempo < tempo - 1e-9)
            quadro();
    }

    std::optional<MascotBrain> m;
    std::deque<double> dados;
    double agora = inicio;
    QPointF ponteiro{900, 900};
};

bool aberto(const QString &eye) { return eye == "aberto" || eye == "piscada"; }

} // namespace

TEST(Mola, OneStepUsesTheNewVelocity)
{
    Mola m{0, 0, 46, 10};
    m.passo(1, 0.1);
    EXPECT_DOUBLE_EQ(m.v, 4.6);
    EXPECT_DOUBLE_EQ(m.x, 0.46);
    m.passo(1, 0.1);
    EXPECT_NEAR(m.v, 2.484, 1e-12);
    EXPECT_NEAR(m.x, 0.7084, 1e-12);
}

TEST_F(Brain, StartsWithOpenEyesNoMouthAndDryTears)
{
    criar();
    quadro();
    const auto &p = m->pose();
    EXPECT_EQ(p.eye, "aberto");
    EXPECT_TRUE(p.mouth.isEmpty());
    EXPECT_EQ(p.lagrimas[0].opacidade, 0);
    EXPECT_EQ(p.lagrimas[1].opacidade, 0);
    EXPECT_FALSE(p.lixeira);
    EXPECT_NEAR(p.brilho, 0.9 + 0.1 * std::sin(2.3 / 60), 1e-9);
}

TEST_F(Brain, PokesMakeItHappyThenSadThenAngry)
{
    criar();
    quadro();
    const auto cutucar = [&] {
        m->cutucar(agora);
        quadro(0.1);
    };
    for (int i = 1; i <= 4; ++i) {
        cutucar();
        EXPECT_NEAR(m->felizAte(), agora - 0.1 + 1.4, 1e-9) << i;
        EXPECT_EQ(m->tristeAte(), 0) << i;
    }
    EXPECT_GT(m->pulo().v + m->pulo().x, 0);

    cutucar();
    const double triste = m->tristeAte();
    EXPECT_NEAR(triste, agora - 0.1 + 4.2, 1e-9);
    EXPECT_EQ(m->pose().eye, "triste");
    EXPECT_EQ(m->pose().mouth, "triste");
    EXPECT_NEAR(m->pose().brilho, 0.45, 1e-9);

    for (int i = 6; i <= 8; ++i) {
        cutucar();
        EXPECT_EQ(m->tristeAte(), triste) << i;
    }

    cutucar();
    EXPECT_NEAR(m->bravoAte(), agora - 0.1 + 3, 1e-9);
    EXPECT_EQ(m->tristeAte(), 0);
    EXPECT_EQ(m->pose().eye, "bravo");
    EXPECT_EQ(m->pose().mouth, "brava");

    // Pokes older than 3 s are forgotten: the next one only pleases it.
    passar(3.5);
    const double bravo = m->bravoAte();
    m->cutucar(agora);
    EXPECT_EQ(m->bravoAte(), bravo);
    EXPECT_NEAR(m->felizAte(), agora + 1.4, 1e-9);
}

TEST_F(Brain, FallsAsleepAfter45StillSecondsAndWakesWithAHop)
{
    criar();
    passar(44);
    EXPECT_FALSE(m->dormindo());
    passar(1.5);
    EXPECT_TRUE(m->dormindo());
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->pose().brilho, 0.25, 1e-9);

    ponteiro += QPointF(0.5, 0.5); // not a movement
    quadro();
    EXPECT_TRUE(m->dormindo());

    const double v = m->pulo().v;
    ponteiro += QPointF(5, 0);
    quadro();
    EXPECT_FALSE(m->dormindo());
    EXPECT_GT(m->pulo().v, v + 15);
    EXPECT_NEAR(m->felizAte(), agora + 1.1, 1e-9);
    EXPECT_EQ(m->pose().eye, "feliz");
}

TEST_F(Brain, SleepsOnlyInTheNormalMood)
{
    for (Humor h : {Humor::Trabalhando, Humor::Feliz}) {
        criar();
        m->setHumor(h, agora);
        passar(50);
        EXPECT_FALSE(m->dormindo()) << int(h);
    }
}

TEST_F(Brain, BlinksTwoSecondsInThenOnItsSchedule)
{
    criar();
    // First draw below 0.25: a quick second blink; then a plain one, next
    // after 2.4 + 3.1 × 0.5 s.
    dados = {0.1, 0.6, 0.5};
    passar(1.98);
    EXPECT_EQ(m->pose().eye, "aberto");
    passar(0.05);
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->proximaPiscada(), inicio + 2 + 0.24, 1.0 / 30);
    passar(0.12);
    EXPECT_EQ(m->pose().eye, "aberto");
    passar(0.12);
    EXPECT_EQ(m->pose().eye, "piscada");
    EXPECT_NEAR(m->proximaPiscada(), agora + 2.4 + 3.1 * 0.5, 1.0 / 60);
}

TEST_F(Brain, NoBlinkOverAnotherExpression)
{
    criar();
    m->setHumor(Humor::Feliz, agora);
    passar(3);
    EXPECT_EQ(m->pose().eye, "feliz");
    EXPECT_NEAR(m->proximaPiscada(), inicio + 2, 1e-9);
}

TEST_F(Brain, HoverMakesItHappyThenInLove)
{
    criar();
    passar(0.5);
    ponteiro = QPointF(150, 150);
    quadro();
    EXPECT_EQ(m->pose().eye, "feliz");
    passar(2.6);
    EXPECT_EQ(m->pose().eye, "apaixonado");
    ponteiro = QPointF(900, 900);
    passar(0.2);
    EXPECT_TRUE(aberto(m->pose().eye));
    ponteiro = QPointF(150, 150);
    passar(1);
    EXPECT_EQ(m->pose().eye, "feliz");
}

TEST_F(Brain, HoverNeedsTheApplicationInFront)
{
    criar();
    ponteiro = QPointF(150, 150);
    auto e = entrada();
    e.ativo = false;
    for (int i = 0; i < 10; ++i) {
        e.agora = agora += 1.0 / 60;
        m->quadro(e);
    }
    EXPECT_TRUE(aberto(m->pose().eye));
}

TEST_F(Brain, BusyLookOutlastsTheWorkingMoodByTwoAndAHalfSeconds)
{
    criar();
    m->setHumor(Humor::Trabalhando, agora);
    passar(1);
    EXPECT_EQ(m->pose().eye, "girando");
    const double giro = m->pose().giro;
    quadro();
    EXPECT_NEAR(m->pose().giro - giro, 7.0 / 60, 1e-9);

    // Hovering changes nothing while busy.
    ponteiro = QPointF(150, 150);
    passar(0.5);
    EXPECT_EQ(m->pose().eye, "girando");

    ponteiro = QPointF(900, 900);
    m->setHumor(Humor::Normal, agora);
    passar(2.4);
    EXPECT_EQ(m->pose().eye, "girando");
    passar(0.2);
    EXPECT_TRUE(aberto(m->pose().eye));
}

TEST_F(Brain, GazeFollowsThePointerAndReduceMotionKeepsTheHeadStill)
{
    for (bool parado : {false, true}) {
        criar(parado);
        ponteiro = QPointF(153 + 400, 148); // far to the right of the centre
        passar(1.5);
        EXPECT_GT(m->olhoX().x, 2.0) << parado;
        if (parado) {
            EXPECT_EQ(m->yaw().x, 0);
            EXPECT_EQ(m->pose().rootPosition.y(), 0);
        } else {
            EXPECT_NEAR(m->yaw().x, 0.38 * std::atan(400.0 / 340), 0.01);
        }
    }
}

TEST_F(Brain, AFrameAfterALongPauseAdvancesAtMostFiftyMilliseconds)
{
    criar();
    quadro();
    m->comecarRefeicao(agora);
    quadro();
    const double tempo = m->refeicao()->tempo;
    quadro(10);
    EXPECT_NEAR(m->refeicao()->tempo - tempo, 0.05, 1e-12);
}

TEST_F(Brain, AMealOfThreeItemsFollowsItsTimeline)
{
    criar();
    quadro();
    m->comecarRefeicao(agora);
    const auto &p = m->pose();

    ateORelogioDaRefeicao(0.1);
    EXPECT_TRUE(p.lixeira);
    EXPECT_LT(p.canY, MascotBrain::baseLixeira.y() - 5); // still rising

    ateORelogioDaRefeicao(0.5);
    EXPECT_EQ(p.eye, "surpreso");
    EXPECT_EQ(p.mouth, "o");
    EXPECT_GT(p.canY, MascotBrain::baseLixeira.y() - 3);

    ateORelogioDaRefeicao(0.9);
    EXPECT_TRUE(aberto(p.eye));
    EXPECT_TRUE(p.mouth.isEmpty());
    ASSERT_TRUE(p.voo);
    EXPECT_EQ(p.voo->tipo, MascotBrain::Litter::Papel);

    ateORelogioDaRefeicao(1.2);
    EXPECT_EQ(p.mouth, "aberta");
    EXPECT_GT(p.tampa, 1.0);

    ateORelogioDaRefeicao(1.7);
    EXPECT_EQ(p.eye, "feliz");
    EXPECT_TRUE(p.mouth == "meia" || p.mouth == "fechando");
    EXPECT_EQ(p.farelos.size(), 7u);
    EXPECT_EQ(m->refeicao()->comidos, 1);

    ateORelogioDaRefeicao(2.4);
    ASSERT_TRUE(p.voo);
    EXPECT_EQ(p.voo->tipo, MascotBrain::Litter::Latinha);

    ateORelogioDaRefeicao(4.0);
    EXPECT_EQ(m->refeicao()->comidos, 3);
    EXPECT_EQ(p.eye, "feliz"); // chewing the last bite

    ateORelogioDaRefeicao(4.7);
    EXPECT_LT(m->refeicao()->abertura.x, 0.5); // lid closing since 4.25

    ateORelogioDaRefeicao(5.0);
    EXPECT_TRUE(m->refeicao()->engoliu);
    EXPECT_EQ(p.eye, "apaixonado");
    EXPECT_TRUE(p.mouth.isEmpty());
    EXPECT_LT(m->refeicao()->subida.x, -1); // sinking since 4.75

    ateORelogioDaRefeicao(5.4);
    EXPECT_EQ(p.eye, "feliz");

    ateORelogioDaRefeicao(6.9);
    ASSERT_TRUE(m->refeicao());
    passar(0.1);
    EXPECT_FALSE(m->refeicao());
    EXPECT_FALSE(m->pose().lixeira);
    EXPECT_FALSE(m->pose().voo);
}

TEST_F(Brain, EatingMoodKeepsTheJunkComingUntilItChanges)
{
    criar();
    quadro();
    m->setHumor(Humor::Comendo, agora);
    ASSERT_TRUE(m->refeicao());
    passar(10);
    ASSERT_TRUE(m->refeicao());
    EXPECT_GE(m->refeicao()->lixos.size(), 9u);
    EXPECT_FALSE(m->refeicao()->engoliu);

    // Passing the mood again does not start a second meal.
    const double inicioDaRefeicao = m->refeicao()->inicio;
    m->setHumor(Humor::Comendo, agora);
    EXPECT_EQ(m->refeicao()->inicio, inicioDaRefeicao);

    m->setHumor(Humor::Normal, agora);
    passar(6);
    EXPECT_FALSE(m->refeicao());
}

TEST_F(Brain, EatAndSadAreIgnoredDuringAMeal)
{
    criar();
    quadro();
    m->ficarTriste(agora);
    m->comecarRefeicao(agora);
    EXPECT_EQ(m->tristeAte(), 0); // a meal clears sadness
    const double inicioDaRefeicao = m->refeicao()->inicio;
    passar(1);
    m->ficarTriste(agora);
    m->comecarRefeicao(agora);
    EXPECT_EQ(m->tristeAte(), 0);
    EXPECT_EQ(m->refeicao()->inicio, inicioDaRefeicao);
}

TEST_F(Brain, TearsRunThreeTimesEachAndDryUp)
{
    criar();
    quadro();
    m->ficarTriste(agora);
    const double t0 = agora;
    bool apareceu[2] = {false, false};
    double maisBaixa[2] = {0, 0};
    while (agora < t0 + 5) {
        quadro();
        for (int i = 0; i < 2; ++i) {
            const auto &l = m->pose().lagrimas[size_t(i)];
            if (l.opacidade > 0.5) {
                apareceu[i] = true;
                maisBaixa[i] = std::min(maisBaixa[i], l.z);
            }
        }
        // The second tear waits longer before it starts.
        if (agora < t0 + 0.5) {
            EXPECT_EQ(m->pose().lagrimas[1].opacidade, 0);
        }
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(apareceu[i]) << i;
        EXPECT_LT(maisBaixa[i], -7) << i;
        EXPECT_EQ(m->pose().lagrimas[size_t(i)].opacidade, 0) << i;
    }
    // Sadness itself lasts 4.2 s.
    EXPECT_TRUE(aberto(m->pose().eye));
}

TEST_F(Brain, TheShadowShrinksAndFadesAsTheBodyRises)
{
    criar();
    quadro();
    m->cutucar(agora);
    double menor = 1;
    for (int i = 0; i < 30; ++i) {
        quadro();
        const auto &p = m->pose();
        const double h = std::max<double>(p.rootPosition.y(), 0);
        EXPECT_NEAR(p.shadowScale, 1 + 0.05 * h, 1e-5);
        EXPECT_NEAR(p.shadowOpacity, std::max(1 - 0.09 * h, 0.3), 1e-5);
        menor = std::min(menor, p.shadowOpacity);
    }
    EXPECT_LT(menor, 0.95);
}

TEST_F(Brain, TheMouthPointFollowsTheBody)
{
    criar();
    quadro();
    const QVector3D parado = m->mouthPoint();
    EXPECT_NEAR(parado.x(), 0, 0.5);
    EXPECT_NEAR(parado.z(), 10, 0.5); // in front of the face
    EXPECT_NEAR(parado.y(), -7.2, 1.0);
    m->cutucar(agora);
    passar(0.1);
    EXPECT_GT(m->mouthPoint().y(), parado.y() + 0.5);
}
