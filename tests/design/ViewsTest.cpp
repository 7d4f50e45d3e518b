/*
 * Runs the larger visual components in a real window and checks their motion, layout and response
 * to the mouse through properties, child items and grabbed pictures. A test normally hands its QML
 * to open, which wraps it in a visible window; tests about the time before the first frame load a
 * hidden window themselves and show it later. State that must change at once is read directly,
 * while animated state is awaited with waitUntil. Start values of an animation therefore have to
 * be read before the first wait. The haptic log and the theme are global and outlive a test.
 */
#include "Clock.h"
#include "Fonts.h"
#include "Haptics.h"
#include "FindItem.h"
#include "Formats.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <memory>

// Keeps the two statically linked QML modules in the program; nothing else in this code refers to
// their plugin classes.
Q_IMPORT_QML_PLUGIN(Varrelo_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_StylePlugin)

namespace {

// One window per test, with `body` as its content.
class Views : public ::testing::Test
{
protected:
    // Returns nothing because the ASSERT macros need a void function. It is called once per test,
    // as it adds a root window and reads the first one.
    void open(const QString &body, int width = 900, int height = 600)
    {
        Fonts::registerAll();
        // Has to come before loadData, since the controls style cannot be changed once Qt Quick
        // Controls has been loaded.
        QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine owns the provider from here on.
        engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
        // The body is filled in last, so a percent sign followed by a digit in a test's QML is not
        // taken for a placeholder.
        const QString qml = QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Varrelo.Design\n"
                                           "Window { width: %1; height: %2; visible: true; color: Theme.fundo\n%3\n}")
                                .arg(width)
                                .arg(height)
                                .arg(body);
        engine.loadData(qml.toUtf8());
        ASSERT_FALSE(engine.rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Ticks played while the window came up are dropped here, so a test sees only those it
        // causes.
        Haptics::clearLog();
    }

    // Gives null when no item has the name, which one test below uses to check that an item was
    // never made.
    QQuickItem *item(const char *name) const { return findItem(window->contentItem(), QString::fromLatin1(name)); }
    // Reads through the item without a check, so the name has to exist in the scene.
    QVariant read(const char *name, const char *property) const { return item(name)->property(property); }
    QPoint centreOf(QQuickItem *i) const { return i->mapToScene({i->width() / 2, i->height() / 2}).toPoint(); }

    // Destroyed last, after the engine and the window that the engine owns.
    TempHome home;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(Views, HalftoneClockRunsOnlyWhileItWavesOrThePointerIsOver)
{
    // Four backdrops cover the cases: only interactive, only waving, waving with reduced motion,
    // and both waving and interactive with reduced motion. They do not overlap, so the pointer is
    // over at most one.
    open(QStringLiteral(R"(
        Halftone { objectName: "idle"; width: 300; height: 200; onda: false; interativo: true }
        Halftone { objectName: "wave"; x: 320; width: 200; height: 200; onda: true }
        Halftone { objectName: "waveReduced"; y: 220; width: 200; height: 100; onda: true; reduce: true }
        Halftone { objectName: "interactiveReduced"; x: 320; y: 220; width: 200; height: 100; onda: true; interativo: true; reduce: true }
    )"));
    EXPECT_FALSE(read("idle", "clockRuns").toBool());
    EXPECT_TRUE(read("wave", "clockRuns").toBool());
    // The wave is asked for here as well; reduced motion alone keeps the clock still.
    EXPECT_FALSE(read("waveReduced", "clockRuns").toBool());

    // The pointer over an interactive backdrop starts the clock; leaving stops it.
    // Moved again until it is seen: a first move can reach a window that is
    // not taking hover yet on a loaded machine.
    int nudge = 0;
    ASSERT_TRUE(waitUntil([&] {
        // The offset alternates between 1 and 0, so each try is a move to a new place and not a
        // repeat of the last position.
        QTest::mouseMove(window, centreOf(item("idle")) + QPoint(++nudge % 2, 0));
        return read("idle", "clockRuns").toBool();
    }));
    // A point outside all four backdrops, so that none of them takes the hover over.
    QTest::mouseMove(window, {700, 500});
    ASSERT_TRUE(waitUntil([&] { return !read("idle", "clockRuns").toBool(); }));

    // Reduced motion: full entrance at once, no wave, no tracking, no ripple.
    QQuickItem *reduced = item("interactiveReduced");
    // Read without a wait: the entrance has to be complete already, not merely quick.
    EXPECT_EQ(reduced->property("entrada").toReal(), 1.0);
    EXPECT_EQ(reduced->property("forcaOnda").toReal(), 0.0);
    QTest::mouseMove(window, centreOf(reduced));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(reduced));
    QObject *light = reduced->property("luz").value<QObject *>();
    EXPECT_FALSE(light->property("dentro").toBool());
    // The click was sent to the middle of the backdrop, so a place still far outside shows that
    // the light did not take it.
    EXPECT_EQ(light->property("clique").toPointF(), QPointF(-999, -999));
    EXPECT_FALSE(reduced->property("clockRuns").toBool());

    // Without reduce the entrance runs and the wave is on from the start.
    QQuickItem *wave = item("wave");
    // Read before anything waits for the entrance, while it is still on its way to 1.
    EXPECT_LT(wave->property("entrada").toReal(), 1.0);
    EXPECT_EQ(wave->property("forcaOnda").toReal(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return wave->property("entrada").toReal() == 1.0; }));
}

TEST_F(Views, ClicksPassThroughABackdropThatIsNotInteractive)
{
    // In both halves the backdrop lies over a mouse area that counts clicks, so the count tells
    // which of the two took the click.
    open(QStringLiteral(R"(
        MouseArea {
            objectName: "behind"; width: 300; height: 200
            property int cliques: 0
            onClicked: cliques++
            Halftone { anchors.fill: parent; interativo: false }
        }
        MouseArea {
            objectName: "behind2"; x: 320; width: 300; height: 200
            property int cliques: 0
            onClicked: cliques++
            Halftone { objectName: "interactive"; anchors.fill: parent; interativo: true }
        }
    )"));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("behind")));
    EXPECT_EQ(read("behind", "cliques").toInt(), 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("behind2")));
    // The interactive backdrop keeps the click to itself, and its light records the centre of the
    // 300 by 200 area, which is 150, 100.
    EXPECT_EQ(read("behind2", "cliques").toInt(), 0);
    QObject *light = item("interactive")->property("luz").value<QObject *>();
    EXPECT_EQ(light->property("clique").toPointF(), QPointF(150, 100));
}

TEST_F(Views, SidePanelTextureWavesOnlyWhileWorkingWithMotion)
{
    open(QStringLiteral(R"(
        SidebarTexture { objectName: "texture"; width: 250; height: 330 }
        SidebarTexture { objectName: "textureReduced"; x: 260; width: 250; height: 330; reduce: true }
    )"));
    QQuickItem *texture = item("texture");
    QQuickItem *reducedTexture = item("textureReduced");
    struct Case {
        bool working;
        bool animatesNormally;
    };
    // Goes through idle, working and idle again, so both the start and the stop are seen. Each
    // state is read right after the change, without a wait.
    for (const Case &c : {Case{false, false}, Case{true, true}, Case{false, false}}) {
        texture->setProperty("trabalhando", c.working);
        reducedTexture->setProperty("trabalhando", c.working);
        EXPECT_EQ(texture->property("animating").toBool(), c.animatesNormally);
        EXPECT_FALSE(reducedTexture->property("animating").toBool());
    }
    EXPECT_EQ(reducedTexture->property("entrada").toReal(), 1.0);
    EXPECT_EQ(reducedTexture->property("forcaOnda").toReal(), 0.0);
    // With reduced motion the light is switched off altogether, so the pointer has no effect on
    // this texture either.
    EXPECT_FALSE(reducedTexture->property("luz").value<QObject *>()->property("ativo").toBool());

    // Work stops: the clock pauses at once and the wave eases out.
    texture->setProperty("trabalhando", true);
    // Lets the wave reach its full strength first, so that there is something left to ease out
    // after the stop.
    ASSERT_TRUE(waitUntil([&] { return texture->property("forcaOnda").toReal() == 1.0; }));
    texture->setProperty("trabalhando", false);
    const int frames = texture->property("quadros").toInt();
    ASSERT_TRUE(waitForFrames(window, 2));
    // The window went on drawing frames while the texture's own count stood still, so the clock is
    // really paused.
    EXPECT_EQ(texture->property("quadros").toInt(), frames);
    // After two frames the wave must still be partly up: it eases out and is not cut off.
    EXPECT_GT(texture->property("forcaOnda").toReal(), 0.0);
    ASSERT_TRUE(waitUntil([&] { return texture->property("forcaOnda").toReal() == 0.0; }));
}

// The backdrops' entrances and the painting's passes wait for the window's
// first frame: a hidden window runs and loads none of them. A card made with
// the window plays no entrance and is whole in that frame.
TEST_F(Views, DecorationsWaitForTheWindowsFirstFrame)
{
    // Does without open, which would show the window at once.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(
        import QtQuick
        import Varrelo.Design
        Window {
            width: 600; height: 400; visible: false
            Halftone { objectName: "hills"; width: 300; height: 200; reduce: false }
            SidebarTexture { objectName: "texture"; y: 200; width: 300; height: 200; reduce: false }
            PinturaDeFundo { objectName: "painting"; x: 300; width: 300; height: 400 }
            Rectangle {
                id: card; width: 40; height: 40
                Appear { objectName: "appear"; target: card }
            }
        })");
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    // Gives an entrance that started too early time to show itself; without this pause the checks
    // for 0 would pass trivially.
    QTest::qWait(300);
    for (const char *name : {"hills", "texture"})
        EXPECT_EQ(read(name, "entrada").toReal(), 0.0) << name;
    EXPECT_FALSE(read("painting", "loaded").toBool());
    // Content does not wait: a card made with the window is whole in its
    // first frame.
    QObject *appear = window->findChild<QObject *>(QStringLiteral("appear"));
    ASSERT_TRUE(appear);
    // Checked while the window is still hidden, so the card is complete before any frame exists.
    EXPECT_EQ(appear->property("progress").toReal(), 1.0);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Each part is awaited on its own, since they need not finish in a fixed order.
    ASSERT_TRUE(waitUntil([&] { return read("hills", "entrada").toReal() == 1.0; }));
    ASSERT_TRUE(waitUntil([&] { return read("texture", "entrada").toReal() == 1.0; }));
    ASSERT_TRUE(waitUntil([&] { return read("painting", "loaded").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return appear->property("done").toBool(); }));
}

TEST_F(Views, PaintingTakesTheAppearancesTones)
{
    // Set before the window opens, because an earlier state of the shared theme would give other
    // tones at the start.
    Theme::shared().setEscuro(false);
    open(QStringLiteral(R"(PinturaDeFundo { objectName: "painting"; width: 600; height: 400 })"));
    QQuickItem *painting = item("painting");
    // The painting loads only after the first frame, so the item with the tones is looked up after
    // that.
    ASSERT_TRUE(waitUntil([&] { return painting->property("loaded").toBool(); }));
    QQuickItem *tones = item("tones");
    ASSERT_TRUE(tones);
    EXPECT_EQ(tones->property("lightSet").toReal(), 1.0);
    EXPECT_EQ(tones->property("pixel").toReal(), 3.0);
    EXPECT_EQ(tones->property("tone1").value<QColor>(), QColor(233, 201, 174));
    EXPECT_EQ(tones->property("tone3").value<QColor>(), QColor(154, 62, 20));
    Theme::shared().setEscuro(true);
    // No wait after the switch: the tones belong to the appearance and change together with it,
    // without a fade.
    EXPECT_EQ(tones->property("lightSet").toReal(), 0.0);
    EXPECT_EQ(tones->property("tone1").value<QColor>(), QColor(58, 26, 12));
    EXPECT_EQ(tones->property("tone2").value<QColor>(), QColor(122, 52, 20));
    EXPECT_EQ(tones->property("tone3").value<QColor>(), QColor(224, 102, 42));
    // Puts the shared theme back for the tests that follow.
    Theme::shared().setEscuro(false);
}

TEST_F(Views, PageAndActionBarKeepToTheLeadingEdge)
{
    open(QStringLiteral(R"(
        Page { objectName: "page"; width: 1600; height: 500
            Rectangle { objectName: "child"; width: parent.width; height: 40 } }
        ActionBar { objectName: "bar"; y: 520; width: 1600
            leading: Text { text: "2 itens" }
            trailing: Button { text: "Limpar" } }
    )"),
          1600, 620);
    QQuickItem *child = item("child");
    // Maps the child's top left corner into the page, so the result holds however many items lie
    // between the two.
    const QPointF origin = child->mapToItem(item("page"), QPointF());
    // The column is capped at 1080 and starts at 32. Centred in the 1600 it would start at 260,
    // which is what this rules out.
    EXPECT_EQ(origin.x(), 32);
    EXPECT_EQ(child->width(), 1080);
    // The capsule is the bar's second child item, so another child placed before it would shift
    // this index.
    QQuickItem *capsule = item("bar")->childItems().at(1);
    EXPECT_EQ(capsule->x(), 32);
    EXPECT_EQ(capsule->width(), 1080);
    // 42 is the height of the regular button inside, the same that the style tests expect; the
    // other 20 is the room around it.
    EXPECT_EQ(capsule->height(), 42 + 20);
}

TEST_F(Views, EmptyStateLeavesNoGapsForWhatItLacks)
{
    open(QStringLiteral(R"(
        EmptyState { objectName: "with"; width: 400; height: 300; symbol: "folder"; title: "Título"; text: "Frase" }
        EmptyState { objectName: "without"; x: 420; width: 400; height: 300; symbol: "folder"; text: "Frase" }
        EmptyState { objectName: "hills"; y: 320; width: 400; height: 300; symbol: "folder"; text: "Frase"; morros: true }
    )"));
    // The two states differ only in the title, so the difference of their heights is exactly what
    // the title adds.
    const qreal withTitle = read("with", "implicitHeight").toReal();
    const qreal withoutTitle = read("without", "implicitHeight").toReal();
    // The title's own height and the 8 between it and the sentence, nothing more.
    EXPECT_GT(withTitle - withoutTitle, 30);
    EXPECT_LT(withTitle - withoutTitle, 50);
    // This state has no title either, so the comparison with the untitled one leaves only the 90
    // that morros adds.
    EXPECT_EQ(read("hills", "implicitHeight").toReal() - withoutTitle, 90);
}

TEST_F(Views, ProgressBarClampsAndFillsAfterItIsShown)
{
    open(QStringLiteral(R"(
        Column { width: 200; spacing: 4
            BarraProgresso { objectName: "half"; width: 200; height: 5; valor: 0.5 }
            BarraProgresso { objectName: "full"; width: 200; height: 5; valor: 1.4 }
            BarraProgresso { objectName: "empty"; width: 200; height: 5; valor: -0.2 }
            BarraProgresso { objectName: "nan"; width: 200; height: 5; valor: NaN }
        }
    )"));
    // The fill is the bar's second child item, and its width is the value as drawn, after clamping
    // and animation.
    auto filled = [&](const char *name) { return item(name)->childItems().at(1)->width(); };
    // Must be the first read: the fill starts at 0 and grows only after the bar is shown.
    EXPECT_EQ(filled("half"), 0);
    // Half of the 200 wide bar is 100. The next one asks for 1.4 and stops at the full 200.
    ASSERT_TRUE(waitUntil([&] { return filled("half") == 100.0; }));
    ASSERT_TRUE(waitUntil([&] { return filled("full") == 200.0; }));
    // Read after the other bars have filled, so 0 means that the value was held there and not that
    // the animation has yet to begin. NaN is treated like an empty bar.
    EXPECT_EQ(filled("empty"), 0);
    EXPECT_EQ(filled("nan"), 0);
}

TEST_F(Views, PillTabsTickOnlyOnAChangeAndKeepTheNewestHover)
{
    open(QStringLiteral(R"(
        PillTabs { objectName: "tabs"; selection: "a"
            items: [{ valor: "a", titulo: "Tudo" }, { valor: "b", titulo: "Caches" }] }
    )"));
    QQuickItem *tabs = item("tabs");
    // A click on the tab already selected is no change, so the log stays empty.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("pill-a")));
    EXPECT_TRUE(Haptics::log().empty());
    EXPECT_EQ(tabs->property("selection").toString(), "a");
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item("pill-b")));
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(tabs->property("selection").toString(), "b");

    // B's enter reported before A's leave: B stays highlighted.
    QMetaObject::invokeMethod(tabs, "hoverIn", Q_ARG(QVariant, QStringLiteral("a")));
    QMetaObject::invokeMethod(tabs, "hoverIn", Q_ARG(QVariant, QStringLiteral("b")));
    QMetaObject::invokeMethod(tabs, "hoverOut", Q_ARG(QVariant, QStringLiteral("a")));
    // The late leave of a names a tab that is no longer the hovered one and is ignored.
    EXPECT_EQ(tabs->property("hover").toString(), "b");
    QMetaObject::invokeMethod(tabs, "hoverOut", Q_ARG(QVariant, QStringLiteral("b")));
    // No hover is an undefined value, which arrives here as an invalid variant and not as an empty
    // string.
    EXPECT_FALSE(tabs->property("hover").isValid());
}

TEST_F(Views, HeaderEntersOncePerInsertion)
{
    // The header sits in a loader so that the test can take it out and insert a new one.
    open(QStringLiteral(R"(
        Loader { objectName: "loader"; width: 900
            sourceComponent: ModuleHeader { objectName: "header"; eyebrow: "LIMPEZA"; title: "Limpeza"; subtitle: "Restos" } }
    )"));
    QQuickItem *header = item("header");
    ASSERT_TRUE(waitUntil([&] { return header->property("entrada").toReal() == 1.0; }));
    ASSERT_TRUE(waitUntil([&] { return header->property("dotScale").toReal() == 1.0; }));
    header->setProperty("title", QStringLiteral("Outra"));
    // A new title on the same header must not start the entrance again; both values stay at their
    // end.
    EXPECT_EQ(header->property("entrada").toReal(), 1.0);
    EXPECT_EQ(header->property("dotScale").toReal(), 1.0);

    QQuickItem *loader = item("loader");
    // Switching the loader off and on discards the header and makes another one. The old pointer
    // must not be used after this, so the header is looked up again.
    loader->setProperty("active", false);
    loader->setProperty("active", true);
    QQuickItem *fresh = item("header");
    // Read right after the insertion, while the dot of the new header is still growing.
    EXPECT_LT(fresh->property("dotScale").toReal(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return fresh->property("dotScale").toReal() == 1.0; }));
}

TEST_F(Views, RingArcAndTurning)
{
    open(QStringLiteral(R"(
        AnelDeProgresso { objectName: "zero"; progresso: 0 }
        AnelDeProgresso { objectName: "one"; x: 50; progresso: 1 }
        AnelDeProgresso { objectName: "nan"; x: 100; progresso: NaN }
        AnelDeProgresso { objectName: "idle"; x: 150; progresso: 0.5; reduce: true }
    )"));
    // Progress 0 still draws an arc of 0.06, so the ring shows something while it turns. NaN falls
    // back to the same arc.
    EXPECT_DOUBLE_EQ(read("zero", "arc").toReal(), 0.06);
    EXPECT_DOUBLE_EQ(read("one", "arc").toReal(), 1.0);
    EXPECT_DOUBLE_EQ(read("nan", "arc").toReal(), 0.06);
    // Even a full ring keeps turning; only reduced motion stops it, as the last one shows.
    EXPECT_TRUE(read("one", "spinning").toBool());
    EXPECT_FALSE(read("idle", "spinning").toBool());
}

TEST_F(Views, CountingBytesDropFractionsAndCountUp)
{
    // The box records each text the counter shows. countUp empties the list before it starts the
    // animation, so only the run itself is judged.
    open(QStringLiteral(R"(
        BytesSubindo { objectName: "fraction"; valor: 999.9 }
        Item { id: box; objectName: "box"; y: 80
            property var seen: []
            function countUp() { seen = []; rise.start() }
            BytesSubindo { id: counter; objectName: "count"; valor: 0
                onPartsChanged: box.seen.push(parts.number + " " + parts.unit) }
            NumberAnimation { id: rise; target: counter; property: "valor"; to: 5000000; duration: 600 } }
    )"));
    // The fraction is cut off and not rounded: rounding 999.9 would show 1000 and move on to the
    // next unit.
    EXPECT_EQ(read("fraction", "value").toString(), "999");
    EXPECT_EQ(read("fraction", "unit").toString(), "bytes");

    // Counting up: a rising run of texts that ends on the final one.
    QQuickItem *box = item("box");
    QMetaObject::invokeMethod(box, "countUp");
    // The units are decimal, so 5000000 reads as 5 MB.
    ASSERT_TRUE(waitUntil([&] { return read("count", "value").toString() == QStringLiteral("5"); }));
    EXPECT_EQ(read("count", "unit").toString(), "MB");
    const QStringList seen = box->property("seen").toStringList();
    // Fewer texts would mean that the counter jumped to its end, which would pass the rising check
    // below.
    ASSERT_GE(seen.size(), 5);
    auto bytes = [](const QString &text) {
        const QStringList parts = text.split(QLatin1Char(' '));
        const double n = QString(parts[0]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const QString u = parts.value(1);
        return n * (u == "KB" ? 1e3 : u == "MB" ? 1e6 : u == "GB" ? 1e9 : 1);
    };
    // Equal neighbours are allowed, since rounding can show the same amount in two ways, such as
    // 1000 bytes and 1 KB.
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_LE(bytes(seen[i - 1]), bytes(seen[i])) << seen[i - 1].toStdString() << " -> " << seen[i].toStdString();

    // Without an animation the final text shows at once.
    item("count")->setProperty("valor", 1234567);
    // Read directly after the change, without a frame in between.
    EXPECT_EQ(read("count", "value").toString(), "1,2");
}

// A total counts up on the spring without ever showing a figure beyond the
// one it heads for, and drops to a smaller one at once.
TEST_F(Views, ATotalNeverShowsMoreThanItIs)
{
    open(QStringLiteral(R"(
        CountingBytes { id: total; objectName: "total"; valor: 0
            property var seen: []
            onTextChanged: seen.push(total.text) }
    )"));
    QQuickItem *total = item("total");
    const double target = 900'000'000;
    total->setProperty("valor", target);
    // Waits for the value and the text, as the last text could still lag behind the number. The
    // target is a whole number that a double holds exactly, so comparing with == works.
    ASSERT_TRUE(waitUntil([&] {
        return total->property("mostrado").toReal() == target && total->property("text").toString() == Formats::bytes(target);
    }));
    const auto bytes = [](const QString &text) {
        const QString u = text.section(QLatin1Char(' '), 1);
        const double n = text.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        return n * (u == "KB" ? 1e3 : u == "MB" ? 1e6 : u == "GB" ? 1e9 : 1);
    };
    const QStringList seen = total->property("seen").toStringList();
    EXPECT_GE(seen.size(), 3) << "it counts";
    // A spring can swing past its target, so every text on the way is checked and not just the
    // last one.
    for (const QString &text : seen)
        EXPECT_LE(bytes(text), target) << text.toStdString();

    total->setProperty("valor", 1000);
    // Going down is not animated, so the new text stands without a wait.
    EXPECT_EQ(total->property("text").toString(), Formats::bytes(1000));
}

TEST_F(Views, ResultPanelWithReducedMotion)
{
    open(QStringLiteral(R"(
        Celebracao { objectName: "panel"; width: 400; valor: 1234567890; titulo: "foram pra Lixeira"; reduce: true }
    )"));
    QQuickItem *panel = item("panel");
    EXPECT_EQ(Haptics::log().size(), 0u);  // cleared after the first appearance
    // With reduced motion the burst is never created, so not even a hidden one is found.
    EXPECT_EQ(item("burst"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->property("mostrado").toReal() == 1234567890.0; }));
    // The large number keeps two decimals: 1234567890 reads as 1,23 in GB.
    ASSERT_TRUE(waitUntil([&] { return read("number", "value").toString() == QStringLiteral("1,23"); }));
    const qreal badge = item("badge")->parentItem()->height();
    EXPECT_EQ(badge, 52);

    // Shown again: the haptic plays, the pop replays, the counter stays.
    const bool popState = panel->property("estouro").toBool();
    // Hiding and showing in the same step is enough to count as a new appearance.
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(Haptics::log().front(), Haptics::Pattern::LevelChange);
    EXPECT_NE(panel->property("estouro").toBool(), popState);
    EXPECT_EQ(panel->property("mostrado").toReal(), 1234567890.0);
}

TEST_F(Views, ResultPanelBurstsBehindTheBadge)
{
    open(QStringLiteral(R"(
        Celebracao { objectName: "panel"; width: 400; valor: 0; titulo: "foram pra Lixeira"; detalhe: "Nada a fazer." }
    )"));
    QQuickItem *burst = item("burst");
    ASSERT_TRUE(burst);
    // Read right after opening, as the burst runs by itself and is over after a while.
    EXPECT_TRUE(burst->property("bursting").toBool());
    EXPECT_EQ(burst->width(), 220);
    EXPECT_EQ(burst->height(), 160);
    // With nothing to count the number shows a plain 0.
    EXPECT_EQ(read("number", "value").toString(), "0");
    ASSERT_TRUE(waitUntil([&] { return !burst->property("bursting").toBool(); }));
}

// A burst's time starts with the first frame that shows it: a window that
// comes up late still shows all of it, and a second burst started during
// the first keeps its own time from its own frame.
TEST_F(Views, TheBurstsTimeStartsWithItsFirstFrame)
{
    ManualClock clock;
    // Installed before the QML is loaded, so the burst uses the manual clock from its start.
    Clock::install(&clock);
    // A shared_ptr runs its deleter even when it holds null, so this resets the clock however the
    // test is left. It is declared after the clock and thus acts before the clock is destroyed.
    const std::shared_ptr<void> restore(nullptr, [](void *) { Clock::install(nullptr); });
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(
        import QtQuick
        import Varrelo.Design
        Window { width: 300; height: 200; visible: false
            Estouro { objectName: "burst"; width: 220; height: 160 }
        })");
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QQuickItem *burst = item("burst");
    ASSERT_TRUE(burst);

    burst->setProperty("ativo", true);
    EXPECT_TRUE(burst->property("bursting").toBool());
    // Far longer than a burst lasts, but no frame has been drawn, so none of this time may count.
    clock.advance(5000);
    EXPECT_TRUE(burst->property("bursting").toBool()) << "over before anything showed it";

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The first frame puts one pending entry on the manual clock; until then, advancing would not
    // count for the burst.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(1000);
    EXPECT_TRUE(burst->property("bursting").toBool());

    // A change of ativo in either direction starts a burst, so setting it to false adds the second
    // one here.
    burst->setProperty("ativo", false);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 2; }));
    // The first burst is now 2000 ms old and the second 1000. If they shared the first one's time,
    // everything would be over here.
    clock.advance(1000);
    EXPECT_TRUE(burst->property("bursting").toBool());
    // The second burst lasts 1200 ms from its own frame: it still runs at 1199 and ends with the
    // next millisecond.
    clock.advance(199);
    EXPECT_TRUE(burst->property("bursting").toBool());
    clock.advance(1);
    EXPECT_FALSE(burst->property("bursting").toBool());
}

TEST_F(Views, ReducedMotionReplacesDigitsInPlace)
{
    open(QStringLiteral(R"(
        TextoRolando { objectName: "rolling"; texto: "9" }
        TextoRolando { objectName: "fixed"; y: 40; texto: "9"; reduce: true }
    )"));
    // The cells lie in the text's first child item, and those still turning have rolling set.
    // Other children lack the property and count as 0.
    auto rollingCount = [&](const char *name) {
        int n = 0;
        for (QQuickItem *c : item(name)->childItems().at(0)->childItems())
            n += c->property("rolling").toBool() ? 1 : 0;
        return n;
    };
    item("rolling")->setProperty("texto", QStringLiteral("10"));
    item("fixed")->setProperty("texto", QStringLiteral("10"));
    // Going from 9 to 10 rolls both characters: the changed one and the one that is new. Read
    // before any wait, while they still turn.
    EXPECT_EQ(rollingCount("rolling"), 2);
    EXPECT_EQ(rollingCount("fixed"), 0);
    ASSERT_TRUE(waitUntil([&] { return rollingCount("rolling") == 0; }));
}

TEST_F(Views, RollingTextFollowsANewSizeLikeANewText)
{
    // The onboarding's counter grows from 44 to 64 points for the winner and
    // shrinks back: each character's cell takes its width at the new size,
    // as a text made at that size has it, on screen too.
    open(QStringLiteral(R"(
        Item {
            id: pair; objectName: "pair"
            property real size: 44
            property string texto: "21,2 GB"
            TextoRolando { objectName: "changed"; texto: pair.texto; fonte: Fonts.titulo(pair.size, Font.ExtraBold) }
            Loader {
                objectName: "fresh"; y: 200
                sourceComponent: TextoRolando { texto: pair.texto; fonte: Fonts.titulo(pair.size, Font.ExtraBold) }
            }
        })"));
    QQuickItem *pair = item("pair");
    auto *fresh = qobject_cast<QQuickItem *>(item("fresh"));
    // Leaves y out by storing 0, since only the places along the line and the sizes are compared.
    // The repeater is an item among the cells but draws none, so it is passed over.
    const auto cells = [](QQuickItem *text) {
        QList<QRectF> out;
        for (QQuickItem *c : text->childItems().at(0)->childItems()) {
            if (!c->inherits("QQuickRepeater"))
                out.append(QRectF(c->x(), 0, c->width(), c->height()));
        }
        return out;
    };
    // Cells still rolling would upset both the count and the picture, so they are waited out
    // before comparing.
    const auto settled = [&](QQuickItem *text) {
        for (QQuickItem *c : text->childItems().at(0)->childItems()) {
            if (c->property("rolling").toBool())
                return false;
        }
        return true;
    };
    // Compares the text that lived through the change with one made new at the current size. It
    // returns nothing, as the ASSERT macros in it require.
    const auto check = [&] {
        // Switching the loader off and on throws the old text away and makes another with the
        // current font and characters.
        fresh->setProperty("active", false);
        fresh->setProperty("active", true);
        QQuickItem *made = fresh->property("item").value<QQuickItem *>();
        QQuickItem *changed = item("changed");
        ASSERT_TRUE(made);
        // The number of cells has to agree too, because the loop below reads both lists by the
        // same index.
        ASSERT_TRUE(waitUntil([&] { return settled(changed) && cells(changed).size() == cells(made).size(); }));
        // The rows lay their cells out on the next frame.
        EXPECT_TRUE(waitUntil([&] { return cells(changed) == cells(made); }));
        const QList<QRectF> want = cells(made), got = cells(changed);
        for (qsizetype i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x(), want[i].x(), 0.01) << i;
            EXPECT_NEAR(got[i].width(), want[i].width(), 0.01) << i;
        }
        EXPECT_NEAR(changed->width(), made->width(), 0.01);
        window->update();
        const QImage shot = window->grabWindow();
        // The grabbed picture is in device pixels, so logical sizes and the distance of 200 are
        // multiplied by this ratio before use.
        const qreal dpr = shot.devicePixelRatio();
        const QRect area(0, 0, qCeil(made->width() * dpr), qCeil(made->height() * dpr));
        // The same letters in the same places: at most a shade of
        // antialiasing apart, where letters over each other or gaps differ
        // by whole strokes.
        int worst = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // The new text stands 200 below the changed one at the same x, so each pixel is
            // compared with the one that far down. Only the largest difference is kept.
            for (int x = area.left(); x <= area.right(); ++x)
                worst = std::max(worst, std::abs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(x, y + qRound(200 * dpr)))));
        }
        EXPECT_LT(worst, 48) << "the letters stand as in a new text";
    };

    ASSERT_TRUE(waitUntil([&] { return settled(item("changed")); }));
    pair->setProperty("size", 64);
    check();
    // Goes from seven characters to six, so the following resize also runs on a text that has lost
    // a cell.
    pair->setProperty("texto", QStringLiteral("0,6 GB"));
    ASSERT_TRUE(waitUntil([&] { return settled(item("changed")); }));
    pair->setProperty("size", 44);
    check();
}

// The layer blur keeps flat colour as it is and spreads a sharp edge over
// about its radius on both sides; at 0 the edge stays sharp.
TEST_F(Views, LayerBlurSoftensEdgesOnlyAndLeavesFlatColour)
{
    // Black and white meet at x 100 in a window of the same size as the item, so window
    // coordinates can be used as they are.
    open(QStringLiteral(R"(
        Item {
            id: pair; objectName: "pair"; width: 200; height: 100
            property real blur: 6
            layer.enabled: true
            layer.effect: Blur { radius: pair.blur }
            Row {
                Rectangle { width: 100; height: 100; color: "black" }
                Rectangle { width: 100; height: 100; color: "white" }
            }
        })"), 200, 100);
    // Takes six grey values at half height, in pairs that mirror each other around the edge: 10
    // and 190, 90 and 110, 97 and 103. With a radius of 6 only the innermost pair, 3 away from the
    // edge, lies within reach of the blur.
    const auto edge = [&] {
        window->update();
        const QImage image = window->grabWindow();
        const qreal dpr = image.devicePixelRatio();
        // Positions are given in logical points and scaled to the pixels of the picture.
        const auto grey = [&](int x) { return qGray(image.pixel(int(x * dpr), int(50 * dpr))); };
        return std::array<int, 6>{grey(10), grey(90), grey(97), grey(103), grey(110), grey(190)};
    };
    const auto blurred = edge();
    // Far from the edge both colours must be unchanged, which also shows that the blur does not
    // darken or lighten the whole layer.
    EXPECT_LE(blurred[0], 2);
    EXPECT_GE(blurred[5], 253);
    EXPECT_LE(blurred[1], 2) << "ten points from the edge nothing changes";
    EXPECT_GE(blurred[4], 253);
    EXPECT_GT(blurred[2], 10) << "just before the edge some white comes in";
    EXPECT_LT(blurred[3], 245) << "just after it some black";

    // The effect stays in place and only its radius changes, so this checks the blur at 0 and not
    // a layer without it.
    item("pair")->setProperty("blur", 0);
    const auto sharp = edge();
    // The same two points that were mixed before are now plain black and plain white.
    EXPECT_LE(sharp[2], 2);
    EXPECT_GE(sharp[3], 253);
}
