/*
 * Shows the styled controls in one real window and checks them from outside, through mouse events
 * and the properties their QML exposes. The fixture loads the shared scene afresh for each test,
 * and tests find their controls in it by objectName. Tests that need other content create a
 * component with the same engine and hang it into that window. Haptic ticks are counted in a
 * global log that is emptied once the window is up. The appearance is global too, so a test that
 * turns it dark sets it back to light at the end.
 */
#include "Haptics.h"
#include "ShotFolder.h"
#include "Theme.h"
#include "Fonts.h"
#include "FindItem.h"
#include "LoopbackListener.h"
#include "OutsideTexts.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// Names the static plugins so that the linker keeps them. The scene imports Varrelo.Design itself,
// while Varrelo.Style is reached only through the style name given in SetUp.
Q_IMPORT_QML_PLUGIN(Varrelo_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_StylePlugin)

namespace {

// The scene shared by the tests. Its second row sets a small control size that two buttons inherit
// and the third overrides. The objectNames are what the tests look up, so renaming one here breaks
// the lookup there.
const char *kQml = R"(
import QtQuick
import QtQuick.Controls
import Varrelo.Design

Window {
    width: 520; height: 330; visible: true
    color: Theme.fundo
    Column {
        x: 24; y: 24; spacing: 14
        Row {
            spacing: 14
            PrimaryButton { objectName: "pri"; text: "Analisar agora" }
            Button { objectName: "sec"; text: "Cancelar" }
            PrimaryButton { objectName: "priOff"; text: "Limpar"; enabled: false }
        }
        Row {
            spacing: 14
            ControlSize.size: ControlSize.Small
            PrimaryButton { objectName: "priSmall"; text: "Abrir" }
            Button { objectName: "secSmall"; text: "Mostrar" }
            Button { objectName: "secRegular"; text: "Normal"; ControlSize.size: ControlSize.Regular }
        }
        Row {
            spacing: 18
            CheckBox { objectName: "box"; text: "Selecionar tudo" }
            CheckBox { objectName: "boxOn"; text: "Marcado"; checked: true }
            CheckBox { objectName: "boxOff"; text: "Desligado"; enabled: false }
        }
        Row {
            spacing: 18
            IconButton { objectName: "icon"; symbol: "moon"; symbolSize: 12 }
            LinkButton { objectName: "link"; text: "Início" }
            LinkButton { objectName: "currentLink"; text: "Documentos"; current: true }
        }
        Row {
            spacing: 18
            EstadoTransition {
                id: swap
                objectName: "swap"
                width: 120; height: 40
                property int k: 0
                key: k
                viewComponent: k === 0 ? stateA : stateB
            }
            Rectangle {
                objectName: "enter"
                width: 120; height: 40; radius: 12
                color: Theme.superficie
                Appear { target: parent; index: 2 }
            }
            Item {
                width: 160; height: 40
                LinhaHover {}
                Text { x: 14; anchors.verticalCenter: parent.verticalCenter; text: "Linha"; font: Fonts.corpo(13) }
            }
        }
    }
    Component { id: stateA; Rectangle { objectName: "stateA"; radius: 8; color: Theme.ok } }
    Component { id: stateB; Rectangle { objectName: "stateB"; radius: 8; color: Theme.accent } }
}
)";

class Style : public ::testing::Test
{
protected:
    // A fatal failure in here makes the test framework skip the test body, so the tests can use
    // window without checking it.
    void SetUp() override
    {
        Fonts::registerAll();
        // The style has to be chosen before the engine loads anything that imports Qt Quick
        // Controls; later it would have no effect.
        QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider, so nothing here deletes it.
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        engine.loadData(kQml);
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        // Mouse events and frame waits need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Drops whatever was logged while the scene came up, so that each test counts from zero.
        Haptics::clearLog();
    }

    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    // The centre in scene coordinates, which are what the mouse helpers of QTest expect for a
    // window. It is computed on each call, so it follows an item that has moved.
    QPoint centreOf(QQuickItem *i) const { return i->mapToScene({i->width() / 2, i->height() / 2}).toPoint(); }

    // Members are destroyed in reverse order: the engine goes before home. The window belongs to
    // the engine and is not deleted here.
    TempHome home;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(Style, CapsuleSizesFollowTheInheritedControlSize)
{
    struct Case {
        const char *name;
        qreal height, padding;
    };
    // The small buttons get their size from the row around them, and secRegular shows that a
    // button's own setting wins over the inherited one. Padding differs between the two kinds at
    // regular size, 22 against 20, but not at small size.
    for (const Case &c : {Case{"pri", 42, 22}, Case{"sec", 42, 20}, Case{"priSmall", 30, 14},
                          Case{"secSmall", 30, 14}, Case{"secRegular", 42, 20}}) {
        QQuickItem *b = item(c.name);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->height(), c.height) << c.name;
        EXPECT_EQ(b->property("leftPadding").toReal(), c.padding) << c.name;
        // Turns points into pixels at 96 DPI: 10.125 pt * 96 / 72 = 13.5. The tolerance of 0.6
        // allows for rounding of the size and still tells 12 from 13.5.
        EXPECT_NEAR(b->property("font").value<QFont>().pointSizeF() * 96 / 72, c.height == 30 ? 12 : 13.5, 0.6) << c.name;
    }
    // The symbol is only 12 in size, but the area that takes the click must not shrink with it.
    EXPECT_GE(item("icon")->width(), 28);
    EXPECT_GE(item("icon")->height(), 28);
}

TEST_F(Style, PrimaryPressTicksOnceAndOnlyWhenEnabled)
{
    QQuickItem *pri = item("pri");
    // Press and release are sent apart to show that the tick belongs to the press: the log holds
    // one entry after it and still one after the release.
    QTest::mousePress(window, Qt::LeftButton, {}, centreOf(pri));
    EXPECT_EQ(Haptics::log().size(), 1u);
    QTest::mouseRelease(window, Qt::LeftButton, {}, centreOf(pri));
    EXPECT_EQ(Haptics::log().size(), 1u);
    // The log is not cleared in between, so an unchanged count of 1 means the disabled button
    // added nothing.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("priOff")));
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_NEAR(item("priOff")->opacity(), 0.42, 1e-9);
}

TEST_F(Style, CheckboxTogglesWithOneTickUnlessDisabled)
{
    QQuickItem *box = item("box");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(box));
    EXPECT_TRUE(box->property("checked").toBool());
    EXPECT_EQ(Haptics::log().size(), 1u);
    // The second click unchecks the box and ticks as well, which takes the log from 1 to 2.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(box));
    EXPECT_FALSE(box->property("checked").toBool());
    EXPECT_EQ(Haptics::log().size(), 2u);

    QQuickItem *off = item("boxOff");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(off));
    EXPECT_FALSE(off->property("checked").toBool());
    EXPECT_EQ(Haptics::log().size(), 2u);
    EXPECT_NEAR(off->opacity(), 0.45, 1e-9);
}

TEST_F(Style, LinkColours)
{
    // Reads the colour from the control's contentItem, the item that draws the text, because that
    // is what ends up on screen.
    auto colourOf = [&](const char *name) {
        return item(name)->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
    };
    EXPECT_EQ(colourOf("link"), Theme::shared().suave());
    EXPECT_EQ(colourOf("currentLink"), Theme::shared().tinta());
    QTest::mouseMove(window, centreOf(item("link")));
    // The colour is waited for, since it need not be there on the first frame after the pointer
    // arrives.
    ASSERT_TRUE(waitUntil([&] { return colourOf("link") == Theme::shared().marcaTexto(); }));
    // The current link keeps its colour under the pointer: hovered, then a
    // few frames for a colour change to have started.
    QTest::mouseMove(window, centreOf(item("currentLink")));
    ASSERT_TRUE(waitUntil([&] { return item("currentLink")->property("hovered").toBool(); }));
    ASSERT_TRUE(waitForFrames(window, 3));
    EXPECT_EQ(colourOf("currentLink"), Theme::shared().tinta());
}

// A tooltip is a note on the card surface in the ink colour, in both
// appearances, in the body font.
TEST_F(Style, TooltipsFollowTheTheme)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            width: 200; height: 40
            ToolTip { objectName: "tip"; text: "Tamanho mínimo"; visible: true }
        }
    )", {});
    // Declared after the component, so the created object is destroyed first. Setting its parent
    // item below places it in the scene but leaves ownership here.
    std::unique_ptr<QObject> holder(component.create());
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    // A popup needs a window to open in, and the item has none until it is put under the window's
    // content.
    qobject_cast<QQuickItem *>(holder.get())->setParentItem(window->contentItem());
    QObject *tip = holder->findChild<QObject *>(QStringLiteral("tip"));
    ASSERT_TRUE(tip);
    // A popup is no item itself; its background and contentItem are, and they are reached as
    // properties.
    const auto part = [&](const char *name) { return tip->property(name).value<QQuickItem *>(); };
    // The tooltip stays open across the switch, so this also shows that an open one takes the new
    // colours at once, without a wait.
    for (const bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        QQuickItem *box = findItem(part("background"), QStringLiteral("toolTipBox"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("color").value<QColor>(), Theme::shared().superficie());
        // A rectangle's border is a grouped property, an object of its own, so its colour takes
        // two steps to read.
        EXPECT_EQ(qvariant_cast<QObject *>(box->property("border"))->property("color").value<QColor>(),
                  Theme::shared().linha());
        EXPECT_EQ(part("contentItem")->property("color").value<QColor>(), Theme::shared().tinta());
    }
    // The theme is shared by the whole process; left dark it would reach later tests.
    Theme::shared().setEscuro(false);
    EXPECT_EQ(part("contentItem")->property("font").value<QFont>().family(), Fonts::corpoFamily);
}

// A long note wraps within the tooltip's width, attached to an item as the
// pages use it too, shown again after it hid: Qt resets an attached
// tooltip's width each time it shows.
TEST_F(Style, ALongTooltipWraps)
{
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            property bool shown: false
            readonly property QtObject shared: holder.ToolTip.toolTip
            width: 200; height: 40
            ToolTip { objectName: "tip"; visible: parent.shown; text: "python3 -c " + "import http.server; ".repeat(20) }
            Item {
                id: holder
                width: 200; height: 40
                ToolTip.visible: parent.shown
                ToolTip.text: "node " + "--inspect server.js ".repeat(30)
            }
        }
    )", {});
    std::unique_ptr<QObject> holder(component.create());
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    qobject_cast<QQuickItem *>(holder.get())->setParentItem(window->contentItem());
    // Shown, hidden and shown again, with frames after each step so that every state is laid out
    // before the next. The last value is true, so both tooltips are open when they are measured
    // below.
    for (const bool shown : {true, false, true}) {
        holder->setProperty("shown", shown);
        ASSERT_TRUE(waitForFrames(window, 3));
    }
    // The first is the tooltip declared in the item, the second the one Qt attaches, which the
    // component exposes as shared.
    for (QObject *tip : {holder->findChild<QObject *>(QStringLiteral("tip")), holder->property("shared").value<QObject *>()}) {
        ASSERT_TRUE(tip);
        EXPECT_LE(tip->property("width").toReal(), 340);
        const auto *text = tip->property("contentItem").value<QQuickItem *>();
        // Staying within 340 could also mean a cut-off line, so the text must also have wrapped to
        // three lines or more.
        EXPECT_GT(text->property("lineCount").toInt(), 2);
    }
}

// Button, CheckBox, MenuItem, Label, ToolTip and our own text components
// show a name that looks like markup as it is written, and load no image it
// names: a file or launcher name reaches all of them.
TEST_F(Style, ControlsShowMarkupAsWrittenAndLoadNothing)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.listening());
    // The image address points at the listener above, so any attempt to load it shows up as a
    // connection.
    const QString shown = QStringLiteral("<img src=\"") + listener.address(QStringLiteral("s.png"))
                          + QStringLiteral("\"><b>Mau</b>");
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Varrelo.Design
        Column {
            required property string shown
            Button { text: parent.shown }
            CheckBox { text: parent.shown }
            MenuItem { text: parent.shown }
            Label { text: parent.shown }
            PlainText { text: parent.shown }
            PrimaryButton { text: parent.shown }
            LinkButton { text: parent.shown }
            SectionTitle { text: parent.shown }
            Item {
                width: 200; height: 40
                ToolTip { text: parent.parent.shown; visible: true }
            }
        }
    )", {});
    // The property is required, so it has to be given at creation; a plain create would fail.
    std::unique_ptr<QObject> holder(component.createWithInitialProperties({{QStringLiteral("shown"), shown}}));
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    qobject_cast<QQuickItem *>(holder.get())->setParentItem(window->contentItem());
    ASSERT_TRUE(waitForFrames(window, 3));

    // The tooltip's text lies in the window's overlay, below its content.
    const QList<QQuickItem *> texts = OutsideTexts::holding(window->contentItem(), QStringLiteral("Mau"));
    // One text for each of the nine controls in the component. A smaller count would mean that the
    // checks below pass over one of them.
    EXPECT_GE(texts.size(), 9);
    for (const QQuickItem *text : texts)
        EXPECT_EQ(text->property("text").toString(), shown);
    const QStringList faults = OutsideTexts::faults(texts, QStringLiteral("<img"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // An image a text loads is asked for right after its layout.
    EXPECT_FALSE(waitUntil([&] { return listener.connections() > 0; }, std::chrono::seconds(2)));
}

TEST_F(Style, StateSwapWaitsForTheExitThenEnters)
{
    QQuickItem *swap = item("swap");
    QQuickItem *a = item("stateA");
    ASSERT_TRUE(a);
    // Turns null when the old view is deleted, which is how the test sees the end of its life; the
    // raw pointer would dangle.
    QPointer<QQuickItem> old(a);
    // One property drives both key and viewComponent, so this single change asks for the new view.
    swap->setProperty("k", 1);
    ASSERT_TRUE(waitUntil([&] { return item("stateB"); }));
    QQuickItem *b = item("stateB");
    // While the old view's exit runs, the new one has not begun.
    const auto exitRunning = [&] {
        for (QObject *o : swap->children())
            if (const QVariant p = o->property("p"); p.isValid() && p.toReal() < 1)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(exitRunning));
    EXPECT_TRUE(old);
    EXPECT_LT(b->opacity(), 0.05);
    // The old view has to be gone first; only then is the new one expected to reach full opacity
    // and scale.
    ASSERT_TRUE(waitUntil([&] { return !old; }));
    ASSERT_TRUE(waitUntil([&] { return b->opacity() == 1.0; }));
    EXPECT_EQ(b->scale(), 1.0);
}

TEST_F(Style, EntranceEndsFullyShown)
{
    QQuickItem *enter = item("enter");
    EXPECT_TRUE(waitUntil([&] { return enter->opacity() == 1.0; }));
}

TEST_F(Style, Screenshots)
{
    // Pictures are taken only on request; otherwise the test counts as skipped, not as passed.
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    // Waits for the entrance to end, so that no picture catches the card half faded in.
    ASSERT_TRUE(waitUntil([&] { return item("enter")->opacity() == 1.0; }));
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        // The pointer rests on the primary button in both pictures, so they show its hovered look.
        QTest::mouseMove(window, centreOf(item("pri")));
        ASSERT_TRUE(waitUntil([&] { return item("pri")->property("hovered").toBool(); }));
        EXPECT_TRUE(shots.save(window, ShotFolder::themed("estilos", dark), {}, 30));
    }
    Theme::shared().setEscuro(false);
}
