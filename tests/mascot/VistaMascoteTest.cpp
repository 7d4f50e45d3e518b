/*
 * Exercises mascots created from QML without a window, so no render loop drives them and the tests
 * advance frames by hand. The fixture installs a manual clock and pointer, creates each mascot
 * through make() and owns it in `views`. run() then advances the clock and calls quadro() on each
 * view, after which the tests read the mascot's brain or its scene-facing properties.
 * Notifications travel through the shared Events object, so one post reaches all the living
 * mascots.
 */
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

class View : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        Pointer::install(&pointer);
        // Keeps the pointer far off, since one resting on a mascot changes its mood.
        pointer.move(QPointF(2000, 2000));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void TearDown() override
    {
        // The mascots go first, while the clock and pointer they were made with are still
        // installed. The static overrides are then reset, or they would leak into the next test.
        views.clear();
        VistaMascote::useArguments({});
        MotionPrefs::setOverride(std::nullopt);
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    VistaMascote *make(const QString &properties = QString())
    {
        QQmlComponent c(&engine);
        // `properties` is pasted into the object's braces, so its values are set during creation
        // rather than by a later setter call.
        c.setData(("import Varrelo.Mascot\nVistaMascote { " + properties + " }").toUtf8(), QUrl());
        auto *v = qobject_cast<VistaMascote *>(c.create());
        EXPECT_TRUE(v) << c.errorString().toStdString();
        views.emplace_back(v);
        return v;
    }

    // Frames for every view, the clock moving 1/60 s each.
    void run(double seconds)
    {
        // Each frame is 16 whole milliseconds, so clock time falls a little short of `seconds`:
        // run(1) makes 60 frames but advances 960 ms.
        for (int i = 0; i < int(seconds * 60); ++i) {
            clock.advance(16);
            for (auto &v : views)
                v->quadro();
        }
    }

    ManualClock clock;
    ManualPointer pointer;
    QQmlEngine engine;
    std::vector<std::unique_ptr<VistaMascote>> views;
};

} // namespace

TEST_F(View, EveryMascotHearsBothNotifications)
{
    VistaMascote *a = make();
    VistaMascote *b = make();
    Events::post(QStringLiteral("varrelo.outra"));
    EXPECT_FALSE(a->brain().refeicao());

    Events::post(Events::sad);
    EXPECT_GT(a->brain().tristeAte(), 0);
    EXPECT_GT(b->brain().tristeAte(), 0);

    Events::post(Events::eat);
    EXPECT_TRUE(a->brain().refeicao());
    EXPECT_TRUE(b->brain().refeicao());
    // A meal ends the sadness posted just before it.
    EXPECT_EQ(a->brain().tristeAte(), 0);
}

TEST_F(View, APostFromAnotherThreadArrivesOnTheMainThread)
{
    VistaMascote *a = make();
    std::thread([] { Events::post(Events::eat); }).join();
    // join() proves the post has returned, yet no meal has begun: delivery waits for the main
    // thread's event loop.
    EXPECT_FALSE(a->brain().refeicao());
    EXPECT_TRUE(waitUntil([&] { return a->brain().refeicao().has_value(); }));
}

TEST_F(View, QmlPostsWithOneCall)
{
    VistaMascote *a = make();
    QQmlComponent c(&engine);
    c.setData("import QtQml\nimport Varrelo.Design\nQtObject { Component.onCompleted: Events.sad() }", QUrl());
    std::unique_ptr<QObject> o(c.create());
    ASSERT_TRUE(o) << c.errorString().toStdString();
    EXPECT_GT(a->brain().tristeAte(), 0);
}

TEST_F(View, DemoArgumentsMakeEachMascotPostOnceAfterTwoSeconds)
{
    struct Case {
        const char *argument;
        QString name;
    };
    for (const Case &c : {Case{"--demo-comer", Events::eat}, Case{"--demo-triste", Events::sad}}) {
        VistaMascote::useArguments({"varrelo", c.argument});
        VistaMascote *a = make();
        VistaMascote *b = make();
        QSignalSpy posts(&Events::shared(), &Events::posted);
        // 114 frames bring the clock to 1824 ms, short of two seconds; the next 12 bring it to
        // 2016 ms, just past.
        run(1.9);
        EXPECT_EQ(posts.size(), 0);
        run(0.2);
        ASSERT_EQ(posts.size(), 2) << c.argument;
        EXPECT_EQ(posts[0][0].toString(), c.name);
        if (c.name == Events::eat) {
            // Two postings, one meal each: the second finds a meal running.
            EXPECT_TRUE(a->brain().refeicao());
            EXPECT_TRUE(b->brain().refeicao());
            EXPECT_NEAR(a->brain().refeicao()->tempo, b->brain().refeicao()->tempo, 1e-9);
        } else {
            EXPECT_GT(a->brain().tristeAte(), 0);
            EXPECT_GT(b->brain().tristeAte(), 0);
        }
        // Leaves the next case with its own two mascots only, since earlier ones would still be
        // listening.
        views.clear();
    }
}

TEST_F(View, DemoCarregandoMakesEveryMascotBusy)
{
    VistaMascote::useArguments({"varrelo", "--demo-carregando"});
    VistaMascote *a = make();
    // The demo argument wins over the mood asked for in QML.
    VistaMascote *b = make(QStringLiteral("humor: 3"));
    run(0.1);
    EXPECT_EQ(a->brain().humor(), MascotBrain::Humor::Trabalhando);
    EXPECT_EQ(b->brain().humor(), MascotBrain::Humor::Trabalhando);
    EXPECT_EQ(a->eye(), "girando");
}

TEST_F(View, TheMoodReachesTheMascotAndEatingStartsOneMeal)
{
    VistaMascote *a = make(QStringLiteral("humor: 2"));
    ASSERT_TRUE(a->brain().refeicao());
    run(1);
    const double mealStart = a->brain().refeicao()->inicio;
    a->setHumor(2);
    a->setHumor(2);
    // The clock has moved 960 ms since the meal began, so a restarted meal would show a different
    // start.
    EXPECT_EQ(a->brain().refeicao()->inicio, mealStart);
    a->setHumor(1);
    EXPECT_EQ(a->humor(), 1);
    a->setHumor(9);
    // A mood out of range is ignored and the previous one stays.
    EXPECT_EQ(a->humor(), 1);
}

TEST_F(View, WithoutItsModelTheMascotStillEatsAndFinishes)
{
    VistaMascote *a = make(QStringLiteral("modelSource: \"/nao/existe/varrelo.malha\""));
    EXPECT_FALSE(a->hasModel());
    EXPECT_TRUE(a->parts().isEmpty());
    Events::post(Events::eat);
    run(7.5);
    EXPECT_FALSE(a->brain().refeicao());
    // So later notifications work again.
    Events::post(Events::sad);
    EXPECT_GT(a->brain().tristeAte(), 0);
}

TEST_F(View, ReduceMotionIsReadOnceAtCreation)
{
    MotionPrefs::setOverride(true);
    VistaMascote *a = make();
    MotionPrefs::setOverride(false);
    EXPECT_TRUE(a->parado());
    // The first mascot keeps the value read at its creation; one made now reads the new setting.
    EXPECT_FALSE(make()->parado());
}

TEST_F(View, ThePoseReachesTheSceneInItsUnits)
{
    VistaMascote *a = make();
    QSignalSpy frames(a, &VistaMascote::quadroChanged);
    a->setHumor(1);
    run(0.5);
    EXPECT_EQ(frames.size(), 30);
    // The brain's angles are in radians and the view's in degrees, so π/2 becomes 90.
    EXPECT_NEAR(a->giro(), a->brain().pose().giro * 180 / M_PI, 1e-3);
    EXPECT_NEAR(a->rootRotation().y(), a->brain().pose().rootRotation.y() * 180 / M_PI, 1e-3);
    EXPECT_TRUE(a->lixo().isEmpty());
    EXPECT_TRUE(a->farelos().isEmpty());
}
