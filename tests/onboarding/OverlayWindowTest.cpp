// The overlay and the permission step over a state the test sets: what
// each phase shows, the maze's tap and Return, the counter, the two faces.
#include "EstadoOnboarding.h"
#include "FindItem.h"
#include "OnboardingColors.h"
#include "SymbolImageProvider.h"
#include "WaitUntil.h"
#include "Words.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <memory>

// Runs the onboarding layer in a real window and checks it from the outside. The fixture builds an
// engine, a state and a window for each test, with the window's QML bound to the state. Tests then
// set phase, mode, hint, counter or last item on the state and read properties back from items
// found by name. Input goes the other way: clicks and keys reach the state's callbacks, which bump
// the fixture's counters. Whatever animates is polled with waitUntil, while a plain EXPECT
// straight after a setter demands that the change is already in place.
Q_IMPORT_QML_PLUGIN(Varrelo_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_DesignPlugin)

namespace {

using Fase = EstadoOnboarding::Fase;
using Modo = EstadoOnboarding::Modo;

class Overlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The inline QML below imports its module by name, so the engine has to search the
        // resources too.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider, so nothing here deletes it.
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        // Later tests derive positions from this rectangle: its centre is (720, 420) and its top
        // edge is at 200, in a window of 1440 by 900.
        estado.setAreaLab(QRectF(300, 200, 840, 440));
        // The callbacks are matched by position. The third is left empty, so no counter stands for
        // it.
        estado.setCallbacks({[this] { ++jogar; }, [this] { ++escanear; }, {}, [this] { ++sair; },
                             [this] { ++ajustes; }, [this] { ++continuar; }});
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Varrelo.Onboarding
            Window {
                id: root
                required property EstadoOnboarding estado
                width: 1440; height: 900; visible: true; color: "black"
                Camada { anchors.fill: parent; estado: root.estado }
            })", QUrl());
        // The root declares estado as required, so it must be given at creation; setting it
        // afterwards would be too late and creation would fail. A failed creation, or a root that
        // isn't a window, leaves a null pointer, which the next assertion reports with the
        // component's errors. The caller owns the created object, hence the unique_ptr.
        window.reset(qobject_cast<QQuickWindow *>(
            component.createWithInitialProperties({{"estado", QVariant::fromValue(&estado)}})));
        ASSERT_TRUE(window) << qPrintable(component.errorString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Items get active focus only in an active window, so the key tests depend on this wait. A
        // fatal failure in SetUp also keeps the test body from running.
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    // A name that isn't found counts as not shown, so a layer that was never created passes as
    // hidden. Opacity is not considered: an item faded to 0 but still visible counts as shown.
    bool shown(const char *name) const
    {
        QQuickItem *i = item(name);
        for (QQuickItem *p = i; p; p = p->parentItem())
            if (!p->isVisible())
                return false;
        return i != nullptr;
    }
    void click(QPointF at) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, at.toPoint()); }

    // Order matters here: members are destroyed in reverse, so the window goes first, then the
    // state it is bound to, then the engine that runs it.
    QQmlEngine engine;
    EstadoOnboarding estado;
    std::unique_ptr<QQuickWindow> window;
    int jogar = 0, escanear = 0, sair = 0, ajustes = 0, continuar = 0;
};

} // namespace

TEST_F(Overlay, EachPhaseShowsItsOwnLayers)
{
    struct Case {
        Fase fase;
        bool score, maze, permission;
    };
    // The cases share one window, so each starts from what the previous phase left behind, and
    // hiding is tested as well as showing.
    for (const Case &c : {Case{Fase::rasgando, false, false, false}, Case{Fase::jogando, true, false, false},
                          Case{Fase::labirinto, true, true, false}, Case{Fase::permissao, false, false, true}}) {
        estado.setFase(c.fase);
        SCOPED_TRACE(estado.phaseName().toStdString());
        // The score is judged by opacity, which shown() ignores. When it should be absent, any
        // opacity other than 1 passes.
        EXPECT_TRUE(waitUntil([&] { return (item("score")->opacity() == 1) == c.score; }));
        EXPECT_TRUE(waitUntil([&] { return shown("maze") == c.maze; }));
        EXPECT_TRUE(waitUntil([&] { return shown("title") == c.permission; }));
    }
}

TEST_F(Overlay, CounterAndLastItemLine)
{
    estado.setFase(Fase::jogando);
    // One decimal and a comma: 12.34 must read 12,3.
    estado.setGb(12.34);
    QQuickItem *counter = item("counter");
    QQuickItem *last = item("lastItem");
    EXPECT_TRUE(waitUntil([&] { return counter->property("texto").toString() == QStringLiteral("12,3 GB"); }));
    EXPECT_EQ(last->property("text").toString(), QStringLiteral("mexe o mouse: ele vai atrás"));
    estado.setFase(Fase::labirinto);
    // With no item in the maze the line holds a single space, not an empty string.
    EXPECT_TRUE(waitUntil([&] { return last->property("text").toString() == QStringLiteral(" "); }));
    estado.setUltimo(QStringLiteral("+0,4 GB"));
    EXPECT_TRUE(waitUntil([&] { return last->property("text").toString() == QStringLiteral("+0,4 GB"); }));

    const qreal small = counter->height();
    const QColor cream = counter->property("cor").value<QColor>();
    estado.setModo(Modo::venceu);
    // Growing from 44 to 64 points is a factor of about 1.45, so 1.3 is passed only well into the
    // change, without tying the test to exact text metrics.
    EXPECT_TRUE(waitUntil([&] { return counter->height() > small * 1.3; }));
    EXPECT_TRUE(waitUntil([&] { return counter->property("cor").value<QColor>() != cream; }));
}

TEST_F(Overlay, MazeTapPlaysUnlessTheUserAlreadyDoes)
{
    estado.setFase(Fase::labirinto);
    ASSERT_TRUE(waitUntil([&] { return shown("mazeTap"); }));
    const QPointF centre = estado.areaLab().center();
    click(centre);
    EXPECT_EQ(jogar, 1);
    estado.setModo(Modo::voce);
    // Lets pending events run before the click, so the tap meets the new mode.
    QCoreApplication::processEvents();
    click(centre);
    EXPECT_EQ(jogar, 1);
    estado.setModo(Modo::venceu);
    QCoreApplication::processEvents();
    click(centre);
    EXPECT_EQ(jogar, 2);
    EXPECT_TRUE(waitUntil([&] { return !shown("playInvitation"); }));
}

TEST_F(Overlay, BalloonOnlyWithAHint)
{
    estado.setFase(Fase::labirinto);
    ASSERT_TRUE(waitUntil([&] { return shown("maze"); }));
    EXPECT_FALSE(shown("balloon"));
    estado.setDica(QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    // Waits for the pop to be nearly over; the scale has to be near 1 before the balloon counts as
    // settled.
    EXPECT_TRUE(waitUntil([&] { return shown("balloon") && item("balloon")->scale() > 0.99; }));
    // Its pointer sits 34 points above the maze.
    QQuickItem *balloon = item("balloon");
    // The balloon's vertical middle is what is measured: 200 - 34 puts it at 166, give or take
    // half a point. Scale doesn't alter y or height.
    EXPECT_NEAR(balloon->y() + balloon->height() / 2, estado.areaLab().top() - 34, 0.5);
}

TEST_F(Overlay, ReturnScansOnlyInTheMaze)
{
    estado.setFase(Fase::jogando);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(escanear, 0);
    estado.setFase(Fase::labirinto);
    ASSERT_TRUE(waitUntil([&] { return shown("maze"); }));
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(escanear, 1);
}

TEST_F(Overlay, PermissionStepAsksThenThanks)
{
    estado.setFase(Fase::permissao);
    ASSERT_TRUE(waitUntil([&] { return shown("title"); }));
    QQuickItem *title = item("title");
    EXPECT_EQ(title->property("text").toString(), Words::local(QStringLiteral("Me deixa ver o Mac inteiro?")));
    EXPECT_TRUE(shown("reassurances"));
    // This system's settings have no list of apps with switches: no row of
    // one is drawn, and no switch flips.
    EXPECT_FALSE(shown("settingRow"));
    // Climbs from the row to the nearest ancestor that declares chave; property() gives an invalid
    // value for an undeclared name. A missing row or ancestor ends in null, caught by the
    // assertion below.
    QQuickItem *step = item("settingRow");
    while (step && !step->property("chave").isValid())
        step = step->parentItem();
    ASSERT_TRUE(step);
    // Searched among QObject children, since a timer is not a visual item.
    const QObject *flips = step->findChild<QObject *>(QStringLiteral("switchTimer"));
    ASSERT_TRUE(flips);
    EXPECT_FALSE(flips->property("running").toBool());
    // The same key serves both faces: before access it must ask for the settings, and afterwards
    // only continue, which is why both counters are checked each time.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(ajustes, 1);
    EXPECT_EQ(continuar, 0);

    estado.grantAccess();
    EXPECT_TRUE(waitUntil([&] { return title->property("text").toString() == QStringLiteral("Agora eu vejo tudo."); }));
    EXPECT_TRUE(waitUntil([&] { return !shown("reassurances"); }));
    EXPECT_TRUE(shown("continueButton"));
    EXPECT_TRUE(waitUntil([&] { return !shown("settingsButton"); }));
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(continuar, 1);
    EXPECT_EQ(ajustes, 1);
}

namespace {

// Every text drawn at or below `from` that reads `text`.
QList<QQuickItem *> textsReading(QQuickItem *from, const QString &text)
{
    // Collects depth first, a parent before its children. Matching the class by name avoids
    // needing Qt's private header for it.
    QList<QQuickItem *> out;
    if (from->inherits("QQuickText") && from->property("text").toString() == text)
        out << from;
    for (QQuickItem *child : from->childItems())
        out << textsReading(child, text);
    return out;
}

} // namespace

TEST_F(Overlay, CounterRollsItsChangedDigitUpAndGrowsForTheWinner)
{
    estado.setFase(Fase::labirinto);
    estado.setGb(1.2);
    QQuickItem *counter = item("counter");
    ASSERT_TRUE(waitUntil([&] { return counter->property("texto").toString() == QStringLiteral("1,2 GB"); }));
    // Exactly one 2 resting at y 0 means the first roll is over; a leftover digit would confuse
    // the checks that follow.
    ASSERT_TRUE(waitUntil([&] { return textsReading(counter, "2").size() == 1 && textsReading(counter, "2")[0]->y() == 0; }));

    // Only the changed digit moves: the new one comes up from below.
    estado.setGb(1.5);
    // Has to catch the roll midway, while the 5 is still more than one point below its resting
    // place.
    EXPECT_TRUE(waitUntil([&] {
        const auto fives = textsReading(counter, "5");
        return !fives.isEmpty() && fives[0]->isVisible() && fives[0]->y() > 1;
    }));
    for (QQuickItem *one : textsReading(counter, "1"))
        EXPECT_EQ(one->y(), 0);
    // value(0) yields null for an empty list, which guards the indexing after it.
    EXPECT_TRUE(waitUntil([&] { return textsReading(counter, "5").value(0) && textsReading(counter, "5")[0]->y() == 0; }));

    // The winner's counter: 64 points of orange where it was 44 of cream.
    const QFont small = counter->property("fonte").value<QFont>();
    estado.setModo(Modo::venceu);
    EXPECT_TRUE(waitUntil([&] {
        const QFont big = counter->property("fonte").value<QFont>();
        const QColor colour = counter->property("cor").value<QColor>();
        const QColor orange = OnboardingColors::laranjaOnb();
        // The product is evaluated left to right in floating point; 64 / 44 on its own would be
        // integer division and give 1. The colour may be off by less than 0.01 summed over three
        // channels, so two channels one 8-bit step away (about 0.008) still pass.
        return qFuzzyCompare(big.pointSizeF(), small.pointSizeF() * 64 / 44) &&
               std::abs(colour.redF() - orange.redF()) + std::abs(colour.greenF() - orange.greenF()) +
                       std::abs(colour.blueF() - orange.blueF()) < 0.01;
    }));
}

TEST_F(Overlay, ANewLastItemSlidesUpWhileTheOldOneFades)
{
    estado.setFase(Fase::labirinto);
    estado.setUltimo(QStringLiteral("+0,4 GB"));
    QQuickItem *line = item("lastItem");
    QQuickItem *leaving = item("leavingLastItem");
    ASSERT_TRUE(waitUntil([&] { return line->property("text").toString() == "+0,4 GB" && line->y() == 0 && !leaving->isVisible(); }));

    estado.setUltimo(QStringLiteral("+0,2 GB"));
    // No wait here: the texts must change hands within the setter, the old one moving to the
    // leaving item before any animation runs.
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("+0,2 GB"));
    EXPECT_EQ(leaving->property("text").toString(), QStringLiteral("+0,4 GB"));
    EXPECT_TRUE(waitUntil([&] { return line->y() > 0 && line->opacity() < 1 && leaving->opacity() > 0; }));
    EXPECT_TRUE(waitUntil([&] { return line->y() == 0 && line->opacity() == 1 && !leaving->isVisible(); }));

    // With no item the line reads by phase: a change of phase is the same
    // line, changed in place.
    estado.setUltimo(QString());
    ASSERT_TRUE(waitUntil([&] { return line->property("text").toString() == " " && line->y() == 0 && !leaving->isVisible(); }));
    estado.setFase(Fase::jogando);
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("mexe o mouse: ele vai atrás"));
    // Gives a wrongly started slide the chance to show itself before the position is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(line->y(), 0);
    EXPECT_FALSE(leaving->isVisible());
}

TEST_F(Overlay, ANewHintPopsTheOldBalloonOut)
{
    estado.setFase(Fase::labirinto);
    estado.setDica(QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    QQuickItem *balloon = item("balloon");
    QQuickItem *leaving = item("leavingBalloon");
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(balloon->scale(), 1.0) && !leaving->isVisible(); }));

    estado.setDica(QStringLiteral("Cuidado com o pop-up!"));
    EXPECT_EQ(balloon->property("texto").toString(), QStringLiteral("Cuidado com o pop-up!"));
    EXPECT_EQ(leaving->property("texto").toString(), QStringLiteral("Usa as setas  ←  ↑  →  ↓"));
    // Both scale about their pointer: the new one up from 0.6, the old one down to it.
    EXPECT_TRUE(waitUntil([&] { return balloon->scale() > 0.6 && balloon->scale() < 1 && leaving->scale() < 1; }));
    EXPECT_EQ(balloon->transformOrigin(), QQuickItem::Bottom);
    EXPECT_TRUE(waitUntil([&] { return qFuzzyCompare(balloon->scale(), 1.0) && !leaving->isVisible(); }));

    // No hint, no balloon: the last one pops out.
    estado.setDica(QString());
    // The balloon vanishes at once, and the leaving copy alone plays the exit.
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !leaving->isVisible(); }));
}
