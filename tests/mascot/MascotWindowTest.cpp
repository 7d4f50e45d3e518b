// The mascot in a real window: its frame loop, pokes and scene, and
// screenshots of each mood and of a meal saved into $CAPTURAS, large and at
// the side panel's size over the panel's colours.
#include "Clock.h"
#include "Haptics.h"
#include "MascotBrain.h"
#include "Pointer.h"
#include "FindItem.h"
#include "RendererProbe.h"
#include "ShotFolder.h"
#include "VistaMascote.h"
#include "WaitUntil.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Varrelo_MascotPlugin)

namespace {

const char *kQml = R"(
import QtQuick
import Varrelo.Mascot

Window {
    width: 424 + 150; height: 384; visible: true
    color: "transparent"
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#FF6A00" }
            GradientStop { position: 0.38; color: "#FF5000" }
            GradientStop { position: 1.0; color: "#E8320A" }
        }
    }
    Mascote3D { objectName: "large"; width: 424; height: 384 }
    Mascote3D { objectName: "small"; x: 424 + 22; y: 40; width: 106; height: 96 }
}
)";

using Prepare = std::function<void(VistaMascote &, double now)>;

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        Pointer::install(&pointer);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void TearDown() override
    {
        RendererProbe::setOverride(std::nullopt);
        Pointer::install(nullptr);
        Clock::install(nullptr);
    }

    std::unique_ptr<QQuickWindow> open()
    {
        QQmlComponent c(&engine);
        c.setData(kQml, QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
        EXPECT_TRUE(window) << c.errorString().toStdString();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        return window;
    }

    ManualClock clock;
    ManualPointer pointer;
    QQmlEngine engine;
};

class Screenshots : public Window
{
protected:
    void SetUp() override
    {
        if (!shots.wanted())
            GTEST_SKIP() << "CAPTURAS not set";
        Window::SetUp();
    }

    // Opens a window, lets `before` seconds pass, prepares both mascots, lets
    // `after` seconds pass frame by frame and saves the picture.
    void capture(const QString &name, int mood, double before, const Prepare &prepare, double after)
    {
        QQmlComponent c(&engine);
        c.setData(kQml, QUrl());
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
        ASSERT_TRUE(window) << c.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        std::vector<VistaMascote *> views;
        for (const char *n : {"large", "small"}) {
            auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), n));
            ASSERT_TRUE(v);
            v->setHumor(mood);
            views.push_back(v);
        }
        const auto run = [&](double seconds) {
            for (int i = 0; i < int(seconds * 60); ++i) {
                clock.advance(16);
                for (VistaMascote *v : views)
                    v->quadro();
            }
        };
        run(before);
        if (prepare) {
            for (VistaMascote *v : views)
                prepare(*v, double(clock.nowMs()) / 1000);
        }
        run(after);
        EXPECT_TRUE(shots.save(window.get(), "mascote-" + name));
    }

    const ShotFolder shots;
};

} // namespace

TEST_F(Window, TheLoopRunsAtTheRatesOfItsRenderer)
{
    // On a GPU 60 frames a second and 24 in the background; a software
    // rasteriser draws each frame of the window on the processor.
    struct Case {
        bool software;
        int active, background;
    };
    for (const Case &c : {Case{false, 60, 24}, Case{true, VistaMascote::softwareRate, VistaMascote::softwareRate}}) {
        SCOPED_TRACE(c.software ? "software" : "GPU");
        RendererProbe::setOverride(c.software);
        const auto window = open();
        ASSERT_TRUE(window);
        auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), "small"));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->rate(), c.active);
        pointer.setAppActive(false);
        v->quadro();
        EXPECT_EQ(v->rate(), c.background);
        pointer.setAppActive(true);
        v->quadro();
        EXPECT_EQ(v->rate(), c.active);

        QQuickItem *parent = v->parentItem();
        v->setParentItem(nullptr);
        EXPECT_EQ(v->rate(), 0);
        v->setParentItem(parent);
        EXPECT_EQ(v->rate(), c.active);
    }
}

namespace {

QString enumKey(const QObject *o, const char *name)
{
    const QMetaProperty p = o->metaObject()->property(o->metaObject()->indexOfProperty(name));
    return QString::fromLatin1(p.enumerator().valueToKey(p.read(o).toInt()));
}

} // namespace

TEST_F(Window, ASoftwareRasteriserDrawsNoShadowMapAndNoMultisampling)
{
    struct Case {
        bool software;
        const char *antialiasing;
        bool shadowMap;
    };
    for (const Case &c : {Case{false, "MSAA", true}, Case{true, "NoAA", false}}) {
        SCOPED_TRACE(c.software ? "software" : "GPU");
        RendererProbe::setOverride(c.software);
        const auto window = open();
        ASSERT_TRUE(window);
        for (const char *name : {"large", "small"}) {
            auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), name));
            ASSERT_TRUE(v);
            QQuickItem *scene = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QQuickItem *child : v->childItems()) {
                    if (QQuickItem *item = child->property("item").value<QQuickItem *>())
                        scene = item;
                }
                return scene != nullptr;
            }));
            const auto *environment = scene->property("environment").value<QObject *>();
            ASSERT_TRUE(environment);
            EXPECT_EQ(enumKey(environment, "antialiasingMode").toStdString(), c.antialiasing);
            const QObject *key = scene->findChild<QObject *>(QStringLiteral("keyLight"));
            ASSERT_TRUE(key);
            EXPECT_EQ(key->property("castsShadow").toBool(), c.shadowMap);
            // The floor shadow stays either way.
            const QObject *floor = scene->findChild<QObject *>(QStringLiteral("shadow"));
            ASSERT_TRUE(floor);
            EXPECT_TRUE(floor->property("visible").toBool());
        }
    }
}

TEST_F(Window, AClickPokesTheMascotAndIsNotPassedOn)
{
    QQmlComponent c(&engine);
    c.setData(kQml, QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), "large"));
    ASSERT_TRUE(v);
    Haptics::clearLog();
    const double now = double(clock.nowMs()) / 1000;
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(212, 192));
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_NEAR(v->brain().felizAte(), now + 1.4, 1e-9);
    EXPECT_GT(v->brain().pulo().v, 20);
}

TEST_F(Window, TheSceneStandsInTheFrame)
{
    QQmlComponent c(&engine);
    c.setData(kQml, QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(window);
    auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), "small"));
    ASSERT_TRUE(v);
    const auto sceneOf = [v]() -> QQuickItem * {
        for (QQuickItem *child : v->childItems()) {
            if (auto *item = child->property("item").value<QQuickItem *>())
                return item;
        }
        return nullptr;
    };
    // The scene's shaders wait for the window's first frame.
    EXPECT_FALSE(sceneOf());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitUntil([&] { return sceneOf() != nullptr; }));
    QQuickItem *scene = sceneOf();
    EXPECT_TRUE(scene->inherits("QQuick3DViewport"));
    EXPECT_EQ(scene->size(), QSizeF(106, 96));

    // Transparent around the character: the panel's colour at the corners.
    const QImage image = window->grabWindow();
    const QColor corner = image.pixelColor(QPoint(int(v->x()) + 2, int(v->y()) + 2));
    EXPECT_GT(corner.red(), 200);
    EXPECT_GT(corner.green(), 60);
    EXPECT_LT(corner.blue(), 40);
}

TEST_F(Screenshots, Moods)
{
    // The pointer up and to the right of the large mascot, far from both.
    pointer.move(QPointF(900, -200));
    capture("normal", 0, 1.0, {}, 0);
    capture("trabalhando", 1, 1.0, {}, 0.3);
    capture("feliz", 3, 1.0, {}, 0.2);
}

TEST_F(Screenshots, Reactions)
{
    pointer.move(QPointF(-400, 600));
    capture("dormindo", 0, 46, {}, 1);
    capture("triste", 0, 1.0, [](VistaMascote &v, double t) { v.brain().ficarTriste(t); }, 1.2);
    capture("bravo", 0, 1.0, [](VistaMascote &v, double t) {
        for (int i = 0; i < 9; ++i)
            v.brain().cutucar(t);
    }, 0.6);
    // The pointer rests on the large mascot: happy, then in love.
    capture("apaixonado", 0, 1.0, [this](VistaMascote &v, double) {
        if (v.objectName() == QLatin1String("large"))
            pointer.move(v.mapToGlobal(QPointF(v.width() / 2, v.height() / 3)));
    }, 3);
}

TEST_F(Screenshots, Meal)
{
    pointer.move(QPointF(900, -200));
    const Prepare eat = [](VistaMascote &v, double t) { v.brain().comecarRefeicao(t); };
    capture("refeicao-surpreso", 0, 1.0, eat, 0.5);
    capture("refeicao-voo", 0, 1.0, eat, 1.45);
    capture("refeicao-mordida", 0, 1.0, eat, 1.8);
    capture("refeicao-engoliu", 0, 1.0, eat, 5.4);
    capture("comendo", 2, 1.0, {}, 3.0);
}

// A mascot leaving the window right after a frame was synchronised, while
// the render thread draws that frame, and deleted at once.
TEST(MascotLeavingWindow, FreesNothingTheFrameInFlightUses)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(R"(
import QtQuick
import Varrelo.Mascot
Window {
    id: root
    width: 900; height: 600; visible: true
    property bool second: false
    Mascote3D { width: 200; height: 200 }
    Loader {
        x: 250; width: 300; height: 300
        active: root.second
        sourceComponent: Mascote3D {}
    }
}
)", QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::atomic<int> synced{0};
    bool leave = false;
    QObject::connect(window.get(), &QQuickWindow::afterSynchronizing, window.get(), [&] { ++synced; },
                     Qt::DirectConnection);
    // Queued: runs here as soon as the synchronisation ends and the frame is drawn.
    QObject::connect(
        window.get(), &QQuickWindow::afterSynchronizing, window.get(),
        [&] {
            if (!std::exchange(leave, false))
                return;
            window->setProperty("second", false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        Qt::QueuedConnection);
    for (int i = 0; i < 60; ++i) {
        window->setProperty("second", true);
        const int start = synced;
        ASSERT_TRUE(waitUntil([&] { return synced > start + 2; }));
        leave = true;
        ASSERT_TRUE(waitUntil([&] { return !leave; }));
    }
}

namespace {

// How far two pictures of the same pose are apart: the share of pixels that
// differ by more than a rounding in any channel.
double differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            if (d > 24)
                ++off;
        }
    }
    return double(off) / double(x.width() * x.height());
}

} // namespace

// A page holding a mascot is built afresh each time it is shown, beside the
// side panel's mascot that stays, while the window is resized: every new
// mascot draws the same pose as the first one did, never a piece of the
// character in another's place. The clock stands still, so every mascot
// holds the pose of its first frame.
TEST_F(Window, AMascotBuiltAgainDrawsAsTheFirstDid)
{
    QQmlComponent c(&engine);
    c.setData(R"(
import QtQuick
import Varrelo.Mascot
Window {
    id: root
    width: 1060; height: 680; visible: true
    color: "#FF6A00"
    property bool shown: true
    Mascote3D { objectName: "side"; x: 700; y: 20; width: 106; height: 96 }
    Loader {
        x: 40; y: 40; width: 240; height: 216
        active: root.shown
        sourceComponent: Mascote3D { objectName: "hero" }
    }
}
)", QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect frame(40, 40, 240, 216);
    // The hero once its scene is in place and its first frame is posed.
    const auto hero = [&]() -> VistaMascote * {
        auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), QStringLiteral("hero")));
        if (!v)
            return nullptr;
        for (QQuickItem *child : v->childItems()) {
            if (child->property("item").value<QQuickItem *>()) {
                v->quadro();
                return v;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return hero() != nullptr; }));
    const QImage first = window->grabWindow().copy(frame);
    QImage backdrop(frame.size(), QImage::Format_ARGB32);
    backdrop.fill(QColor(0xFF, 0x6A, 0x00));
    ASSERT_GT(differing(first, backdrop), 0.1);

    const QSize sizes[] = {{900, 500}, {1600, 1000}, {1060, 680}, {1200, 780}};
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        window->setProperty("shown", false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->resize(sizes[i % 4]);
        ASSERT_TRUE(waitUntil([&] { return window->contentItem()->size() == QSizeF(sizes[i % 4]); }));
        window->setProperty("shown", true);
        ASSERT_TRUE(waitUntil([&] { return hero() != nullptr; }));
        // A wrong mesh stays for the window's life; a busy machine may first
        // show a frame laid out for the size before.
        double off = 1;
        ASSERT_TRUE(waitUntil([&] { return (off = differing(window->grabWindow().copy(frame), first)) < 0.005; }))
            << off << " of the pixels differ";
    }
}
