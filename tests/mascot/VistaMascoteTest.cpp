#include "Clock.h"
#include "Events.h"
#include "MotionPrefs.h"
#include "Pointer.h"
#include "VistaMascote.h"
#include "WaitUntil.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <thread>

Q_IMPORT_QML_PLUGIN(Varrelo_MascotPlugin)

namespace {

class Vista : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&relogio);
        Pointer::install(&ponteiro);
        ponteiro.move(QPointF(2000, 2000));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void TearDown() override
    {
        vistas.clear();
        VistaMascote::useArguments({});
        MotionPrefs::setOverride(std::nullopt);
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    VistaMascote *criar(const QString &propriedades = QString())
    {
        QQmlComponent c(&engine);
        c.setData(("import Varrelo.Mascot\nVistaMascote { " + propriedades + " }").toUtf8(), QUrl());
        auto *v = qobject_cast<VistaMascote *>(c.create());
        EXPECT_TRUE(v) << c.errorString().toStdString();
        vistas.emplace_back(v);
        return v;
    }

    // Frames for every view, the clock moving 1/60 s each.
    void passar(double segundos)
    {
        for (int i = 0; i < int(segundos * 60); ++i) {
            relogio.advance(16);
            for (auto &v : vistas)
                v->quadro();
        }
    }

    ManualClock relogio;
    ManualPointer ponteiro;
    QQmlEngine engine;
    std::vector<std::unique_ptr<VistaMascote>> vistas;
};

} // namespace

TEST_F(Vista, EveryMascotHearsBothNotifications)
{
    VistaMascote *a = criar();
    VistaMascote *b = criar();
    Events::post(QStringLiteral("varrelo.outra"));
    EXPECT_FALSE(a->brain().refeicao());

    Events::post(Events::sad);
    EXPECT_GT(a->brain().tristeAte(), 0);
    EXPECT_GT(b->brain().tristeAte(), 0);

    Events::post(Events::eat);
    EXPECT_TRUE(a->brain().refeicao());
    EXPECT_TRUE(b->brain().refeicao());
    EXPECT_EQ(a->brain().tristeAte(), 0);
}

TEST_F(Vista, APostFromAnotherThreadArrivesOnTheMainThread)
{
    VistaMascote *a = criar();
    std::thread([] { Events::post(Events::eat); }).join();
    EXPECT_FALSE(a->brain().refeicao());
    EXPECT_TRUE(waitUntil([&] { return a->brain().refeicao().has_value(); }));
}

TEST_F(Vista, QmlPostsWithOneCall)
{
    VistaMascote *a = criar();
    QQmlComponent c(&engine);
    c.setData("import QtQml\nimport Varrelo.Design\nQtObject { Component.onCompleted: Events.sad() }", QUrl());
    std::unique_ptr<QObject> o(c.create());
    ASSERT_TRUE(o) << c.errorString().toStdString();
    EXPECT_GT(a->brain().tristeAte(), 0);
}

TEST_F(Vista, DemoArgumentsMakeEachMascotPostOnceAfterTwoSeconds)
{
    struct Caso {
        const char *argumento;
        QString nome;
    };
    for (const Caso &caso : {Caso{"--demo-comer", Events::eat}, Caso{"--demo-triste", Events::sad}}) {
        VistaMascote::useArguments({"varrelo", caso.argumento});
        VistaMascote *a = criar();
        VistaMascote *b = criar();
        QSignalSpy postagens(&Events::shared(), &Events::posted);
        passar(1.9);
        EXPECT_EQ(postagens.size(), 0);
        passar(0.2);
        ASSERT_EQ(postagens.size(), 2) << caso.argumento;
        EXPECT_EQ(postagens[0][0].toString(), caso.nome);
        if (caso.nome == Events::eat) {
            // Two postings, one meal each: the second finds a meal running.
            EXPECT_TRUE(a->brain().refeicao());
            EXPECT_TRUE(b->brain().refeicao());
            EXPECT_NEAR(a->brain().refeicao()->tempo, b->brain().refeicao()->tempo, 1e-9);
        } else {
            EXPECT_GT(a->brain().tristeAte(), 0);
            EXPECT_GT(b->brain().tristeAte(), 0);
        }
        vistas.clear();
    }
}

TEST_F(Vista, DemoCarregandoMakesEveryMascotBusy)
{
    VistaMascote::useArguments({"varrelo", "--demo-carregando"});
    VistaMascote *a = criar();
    VistaMascote *b = criar(QStringLiteral("humor: 3"));
    passar(0.1);
    EXPECT_EQ(a->brain().humor(), MascotBrain::Humor::Trabalhando);
    EXPECT_EQ(b->brain().humor(), MascotBrain::Humor::Trabalhando);
    EXPECT_EQ(a->eye(), "girando");
}

TEST_F(Vista, TheMoodReachesTheMascotAndEatingStartsOneMeal)
{
    VistaMascote *a = criar(QStringLiteral("humor: 2"));
    ASSERT_TRUE(a->brain().refeicao());
    passar(1);
    const double inicio = a->brain().refeicao()->inicio;
    a->setHumor(2);
    a->setHumor(2);
    EXPECT_EQ(a->brain().refeicao()->inicio, inicio);
    a->setHumor(1);
    EXPECT_EQ(a->humor(), 1);
    a->setHumor(9);
    EXPECT_EQ(a->humor(), 1);
}

TEST_F(Vista, WithoutItsModelTheMascotStillEatsAndFinishes)
{
    VistaMascote *a = criar(QStringLiteral("modelSource: \"/nao/existe/varrelo.malha\""));
    EXPECT_FALSE(a->hasModel());
    EXPECT_TRUE(a->parts().isEmpty());
    Events::post(Events::eat);
    passar(7.5);
    EXPECT_FALSE(a->brain().refeicao());
    // So later notifications work again.
    Events::post(Events::sad);
    EXPECT_GT(a->brain().tristeAte(), 0);
}

TEST_F(Vista, ReduceMotionIsReadOnceAtCreation)
{
    MotionPrefs::setOverride(true);
    VistaMascote *a = criar();
    MotionPrefs::setOverride(false);
    EXPECT_TRUE(a->parado());
    EXPECT_FALSE(criar()->parado());
}

TEST_F(Vista, ThePoseReachesTheSceneInItsUnits)
{
    VistaMascote *a = criar();
    QSignalSpy quadros(a, &VistaMascote::quadroChanged);
    a->setHumor(1);
    passar(0.5);
    EXPECT_EQ(quadros.size(), 30);
    EXPECT_NEAR(a->giro(), a->brain().pose().giro * 180 / M_PI, 1e-3);
    EXPECT_NEAR(a->rootRotation().y(), a->brain().pose().rootRotation.y() * 180 / M_PI, 1e-3);
    EXPECT_TRUE(a->lixo().isEmpty());
    EXPECT_TRUE(a->farelos().isEmpty());
}
