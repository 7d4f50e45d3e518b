// The first launch's onboarding as the application opens it, over the main
// window, drawn by the test display's software renderer: the tearing cloth
// shows the desktop picture that the desktop's settings name, or the
// gradient without one, the mascot comes in from beyond the left edge, and
// the end uncovers the main window.
// Each case runs in a process of its own: the picture is made once per
// screen size.
#include "DesktopPicture.h"
#include "DesktopSettings.h"
#include "EsfreloApp.h"
#include "FindItem.h"
#include "HeldFrames.h"
#include "Onboarding.h"
#include "OnboardingScene.h"
#include "Process.h"
#include "Settings.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "WindowBlending.h"
#include "WriteFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class FirstLaunch : public ::testing::Test
{
protected:
    // GNOME's background setting naming `uri`, from a schema compiled for
    // the test: where the application reads the desktop's picture.
    void pictureSetting(const QString &uri)
    {
        writeFile(dir.path() + "/fundo.gschema.xml", QStringLiteral(R"(<schemalist>
  <schema id="org.gnome.desktop.background" path="/org/varrelo/teste/background/">
    <key name="picture-uri" type="s"><default>'%1'</default></key>
  </schema>
</schemalist>
)").arg(uri).toUtf8());
        ASSERT_EQ(Process::run(QStringLiteral("glib-compile-schemas"), {dir.path()}).exitCode, 0);
        DesktopSettings::useSchemas(dir.path());
    }

    // A picture in four quadrants of colours the scene draws nowhere else:
    // green and blue above, cyan and grey below.
    static QImage quadrants(QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const bool left = x < size.width() / 2, top = y < size.height() / 2;
                img.setPixelColor(x, y, top ? (left ? QColor(0, 170, 0) : QColor(30, 60, 220))
                                            : (left ? QColor(0, 200, 200) : QColor(128, 128, 128)));
            }
        return img;
    }

    QString quadrantsFile()
    {
        const QString file = dir.path() + "/fundo.png";
        EXPECT_TRUE(quadrants({3200, 2000}).save(file)); // scaled down to the screen
        return QUrl::fromLocalFile(file).toString();
    }

    // The first launch, until its onboarding window is on screen and the
    // main window, drawn first, is hidden beneath it.
    void launch()
    {
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(waitUntil([this] {
            Onboarding *o = Onboarding::atual();
            return o && o->janela() && o->janela()->isExposed() && !app->window()->isVisible();
        }, std::chrono::seconds(40)));
    }

    // The first launch over the desktop picture, drawn on render threads as
    // the application draws, without a compositor: nothing beneath a window
    // shows through it.
    void launchThreadedWithoutCompositor()
    {
        qputenv("QSG_RENDER_LOOP", "threaded");
        WindowBlending::override(false);
        pictureSetting(quadrantsFile());
        launch();
    }

    static OnboardingScene &scene() { return *Onboarding::atual()->variz(); }
    static QImage shown() { return Onboarding::atual()->janela()->grabWindow().convertToFormat(QImage::Format_RGB32); }

    // The window once the scene's clock has passed `t`. The clock moves one
    // step a frame here, so the frame shows the scene just past `t` however
    // slowly frames come.
    static QImage at(float t)
    {
        EXPECT_TRUE(waitUntil([&] { return scene().logic().t >= t; }, std::chrono::seconds(40)));
        return shown();
    }

    // The right part of the screen, which the tear has not reached by 2.6 s,
    // well above and below the tear line, shows the picture there, give or
    // take the light.
    static void expectPictureOnTheWholeCloth(const QImage &seen, const QImage &picture)
    {
        for (double fx : {0.62, 0.78, 0.94})
            for (double fy : {0.12, 0.3, 0.7, 0.88}) {
                const QPoint p(int(fx * seen.width()), int(fy * seen.height()));
                const QColor s = seen.pixelColor(p), want = picture.pixelColor(p);
                SCOPED_TRACE(testing::Message() << "at " << p.x() << "," << p.y() << " shown " << s.red() << ","
                                                << s.green() << "," << s.blue() << " picture " << want.red() << ","
                                                << want.green() << "," << want.blue());
                EXPECT_NEAR(s.red(), want.red(), 40);
                EXPECT_NEAR(s.green(), want.green(), 40);
                EXPECT_NEAR(s.blue(), want.blue(), 40);
            }
    }

    // Pixels of the mascot's orange body, lit or in shade, left of `right`.
    static int orangePixels(const QImage &img, int right)
    {
        int n = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < std::min(right, img.width()); x += 2) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 150 && c.green() > 20 && c.green() < 140 && c.blue() < 70 && c.red() > 2 * c.green();
            }
        return n;
    }

    void TearDown() override
    {
        if (Onboarding::atual()) {
            Onboarding::atual()->terminar(false);
            EXPECT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }));
        }
        app.reset();
        DesktopSettings::useSchemas(QString());
    }

    const TempHome home;
    QTemporaryDir dir;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(FirstLaunch, TheTearingClothShowsTheDesktopPicture)
{
    pictureSetting(quadrantsFile());
    launch();
    const QImage seen = at(2.6f);
    EXPECT_LT(scene().logic().pano.indices().size(), 3 * scene().logic().pano.tris.size()); // torn
    expectPictureOnTheWholeCloth(seen, quadrants(seen.size()));
}

TEST_F(FirstLaunch, WithoutAPictureTheTearingClothShowsTheGradient)
{
    pictureSetting(QStringLiteral("file:///nenhum/fundo.png"));
    launch();
    const QImage seen = at(2.6f);
    expectPictureOnTheWholeCloth(seen, DesktopPicture::fill(QString(), seen.size()));
}

TEST_F(FirstLaunch, TheMascotWaitsBeyondTheLeftEdgeThenComesInFromThere)
{
    pictureSetting(quadrantsFile());
    launch();
    // From the window's first frame until a second into the show: off screen.
    QQuickWindow *window = Onboarding::atual()->janela();
    for (int frame = 0; frame < 3 || scene().logic().t < 0.3f; ++frame) {
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        ASSERT_TRUE(waitUntil([&] { return swapped.count() >= 1; }));
        const float t = scene().logic().t;
        const QImage seen = shown();
        if (scene().logic().t >= 1)
            break;
        EXPECT_EQ(orangePixels(seen, seen.width()), 0) << "t " << t;
        EXPECT_EQ(scene().mouth(), QString()) << "t " << t;
    }
    // Then in at the left edge, where the tear starts.
    const QImage seen = at(2.1f);
    EXPECT_GT(orangePixels(seen, seen.width() / 3), 20);
}

// At the end the backdrop fades out over the main window, drawn beneath
// while the onboarding plays: the onboarding's window shows a picture of it
// where it lies, since without a compositor nothing under a window shows
// through, and the main window is on screen before the onboarding's window
// goes.
TEST_F(FirstLaunch, TheEndUncoversTheMainWindowNotABlankScreen)
{
    WindowBlending::override(false);
    pictureSetting(quadrantsFile());
    // Back from the settings a moment ago: the onboarding reopens at its
    // permission step, the cloth long gone.
    Settings::setValue(Settings::pediuAcessoEm, double(QDateTime::currentSecsSinceEpoch()));
    launch();
    Onboarding *onboarding = Onboarding::atual();
    QQuickWindow *janela = onboarding->janela();
    QQuickWindow *principal = app->window();
    ASSERT_FALSE(principal->isVisible());
    ASSERT_TRUE(waitUntil([&] { return scene().logic().fase == Variz::Fase::permissao; }, std::chrono::seconds(40)));
    // Its picture, drawn beneath while the onboarding plays.
    ASSERT_TRUE(waitUntil([&] { return !onboarding->principalPicture().isEmpty(); }, std::chrono::seconds(40)));
    EXPECT_FALSE(principal->isVisible());

    QImage uncovered;
    QRect area;
    bool principalDrawn = false, principalShownAtClose = false;
    QObject probe;
    QObject::connect(principal, &QQuickWindow::frameSwapped, &probe, [&] { principalDrawn = true; },
                     Qt::QueuedConnection);
    QObject::connect(onboarding, &Onboarding::handingBackChanged, &probe, [&] {
        // What shows once the backdrop and the overlay have faded out.
        QQuickItem *backdrop = findItem(janela->contentItem(), QStringLiteral("backdrop"));
        QQuickItem *overlay = findItem(janela->contentItem(), QStringLiteral("overlay"));
        ASSERT_TRUE(backdrop && overlay);
        backdrop->setVisible(false);
        overlay->setVisible(false);
        uncovered = janela->grabWindow();
        backdrop->setVisible(true);
        overlay->setVisible(true);
        area = onboarding->principalArea();
    });
    double opacityAtClose = -1;
    QObject::connect(janela, &QWindow::visibleChanged, &probe, [&](bool visible) {
        if (!visible) {
            principalShownAtClose = principal->isVisible() && principal->isExposed();
            opacityAtClose = janela->opacity();
        }
    });
    onboarding->estado()->aoContinuar();
    ASSERT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }, std::chrono::seconds(40)));

    ASSERT_FALSE(uncovered.isNull());
    EXPECT_EQ(area.size(), principal->size());
    EXPECT_TRUE(principalDrawn);
    EXPECT_TRUE(principalShownAtClose);
    // No compositor blends the test display's windows: a fade of the
    // window's opacity would show nothing and only keep the main window
    // covered longer.
    EXPECT_EQ(opacityAtClose, 1.0);
    // Where the main window lies nothing is blank: what a window that draws
    // nothing there shows on a display without a compositor is black.
    int blank = 0, seen = 0;
    for (int y = area.top(); y <= area.bottom(); y += 20)
        for (int x = area.left(); x <= area.right(); x += 20, ++seen) {
            const QRgb p = uncovered.pixel(x, y);
            blank += qRed(p) + qGreen(p) + qBlue(p) < 12;
        }
    EXPECT_LT(blank, seen / 50) << blank << " of " << seen << " points blank";
    // The side panel's orange down its left.
    const QColor panel = uncovered.pixelColor(area.left() + 24, area.top() + area.height() * 3 / 4);
    EXPECT_GT(panel.red(), 200) << panel.name().toStdString();
    EXPECT_LT(panel.green(), 150) << panel.name().toStdString();
    EXPECT_LT(panel.blue(), 90) << panel.name().toStdString();
}

// Escape while the cloth covers the screen: the scene fades out with the
// backdrop, or the cloth would hide the main window's return, and the main
// window drawn beneath loads what decorates it (its mascot among them)
// during the fade, so that it is whole when the onboarding's window goes.
TEST_F(FirstLaunch, EscapeWhileTheClothTearsFadesItAndUncoversAWholeWindow)
{
    pictureSetting(quadrantsFile());
    launch();
    Onboarding *onboarding = Onboarding::atual();
    QQuickWindow *janela = onboarding->janela();
    QQuickWindow *principal = app->window();
    at(2.0f);
    ASSERT_TRUE(waitUntil([&] { return !onboarding->principalPicture().isEmpty(); }, std::chrono::seconds(40)));
    QQuickItem *sidebarMascot = findItem(principal->contentItem(), QStringLiteral("mascot"));
    ASSERT_TRUE(sidebarMascot);
    const auto mascotScene = [&] {
        return findItemWhere(sidebarMascot, [](const QQuickItem *i) { return i->inherits("QQuick3DViewport"); });
    };
    EXPECT_EQ(mascotScene(), nullptr) << "the side panel's mascot loaded while the onboarding played";

    bool wholeAtClose = false;
    QObject probe;
    QObject::connect(janela, &QWindow::visibleChanged, &probe, [&](bool visible) {
        if (!visible)
            wholeAtClose = mascotScene() != nullptr;
    });
    QTest::keyClick(janela, Qt::Key_Escape);
    ASSERT_TRUE(onboarding->handingBack());
    EXPECT_FALSE(onboarding->flyingHome());
    QQuickItem *backdrop = findItem(janela->contentItem(), QStringLiteral("backdrop"));
    QQuickItem *sceneView = findItem(janela->contentItem(), QStringLiteral("scene"));
    ASSERT_TRUE(backdrop && sceneView);
    ASSERT_TRUE(waitUntil([&] { return backdrop->opacity() < 0.9; }, std::chrono::seconds(20)));
    EXPECT_EQ(sceneView->opacity(), backdrop->opacity());

    ASSERT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }, std::chrono::seconds(40)));
    EXPECT_TRUE(wholeAtClose) << "the onboarding's window went before the side panel's mascot had loaded";
}

// Escape at the onboarding's first frame, on a machine where a frame of the
// main window takes seconds: the onboarding's next frame already shows the
// fade begun, before the main window draws anything. A window shown holds
// the application until it has drawn: the main window, drawn beneath the
// onboarding's first frames for its picture, held the key behind that
// frame, 3.65 s without a change at load 34.
TEST_F(FirstLaunch, EscapeAtTheFirstFrameMovesTheOnboardingBeforeTheMainWindowDraws)
{
    launchThreadedWithoutCompositor();
    Onboarding *onboarding = Onboarding::atual();
    QQuickWindow *janela = onboarding->janela();
    QQuickWindow *principal = app->window();
    // Escape goes in at the first of: a frame of the main window begun, or
    // the onboarding's second frame from now, as a key typed then waits in
    // the queue whatever the application is doing.
    std::atomic<bool> keySent = false;
    const auto sendKey = [&] {
        if (!keySent.exchange(true))
            QCoreApplication::postEvent(janela, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    QObject probe;
    QObject::connect(principal, &QQuickWindow::beforeRendering, &probe, sendKey, Qt::DirectConnection);
    // From now on the main window's next frame waits until let go, 10 s at most.
    HeldFrames held(principal, std::chrono::seconds(10));
    std::atomic<int> onboardingFrames = 0;
    std::atomic<double> synced = 0;
    // The main window's frames when the first frame showing the fade was out
    // (-1 until then).
    std::atomic<int> principalFramesAtMove = -1;
    QObject::connect(janela, &QQuickWindow::afterSynchronizing, &probe,
                     [&] { synced = keySent ? janela->property("fade").toReal() : 0.0; }, Qt::DirectConnection);
    QObject::connect(janela, &QQuickWindow::frameSwapped, &probe, [&] {
        if (++onboardingFrames == 2)
            sendKey();
        if (synced > 0 && principalFramesAtMove < 0) {
            principalFramesAtMove = held.drawn();
            held.release();
        }
    }, Qt::DirectConnection);
    janela->update();
    ASSERT_TRUE(waitUntil([&] { return principalFramesAtMove >= 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(principalFramesAtMove, 0) << "the onboarding moved only once the main window had drawn";
    ASSERT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }, std::chrono::seconds(60)));
    EXPECT_TRUE(principal->isVisible());
}

// Handing back on a machine where each frame of the onboarding takes long:
// its window goes only once a frame of it on screen shows the fade over.
// Without a compositor that last frame stays where the main window lies
// until the main window draws again: one from the middle of the fade left
// the cloth and the mascot there, black around them, for a second or more.
TEST_F(FirstLaunch, TheOnboardingsLastFrameOnScreenShowsTheFadeOver)
{
    launchThreadedWithoutCompositor();
    Onboarding *onboarding = Onboarding::atual();
    QQuickWindow *janela = onboarding->janela();
    QQuickWindow *principal = app->window();
    ASSERT_TRUE(waitUntil([&] { return !onboarding->principalPicture().isEmpty(); }, std::chrono::seconds(40)));
    // Each frame of the onboarding takes a third of a second from the key on.
    std::atomic<bool> slow = false;
    std::atomic<double> synced = -1, onScreen = -1;
    QObject probe;
    QObject::connect(janela, &QQuickWindow::beforeRendering, &probe, [&] {
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }, Qt::DirectConnection);
    QObject::connect(janela, &QQuickWindow::afterSynchronizing, &probe,
                     [&] { synced = janela->property("fade").toReal(); }, Qt::DirectConnection);
    QObject::connect(janela, &QQuickWindow::frameSwapped, &probe, [&] { onScreen = synced.load(); },
                     Qt::DirectConnection);
    double onScreenAtClose = -1;
    QObject::connect(janela, &QWindow::visibleChanged, &probe, [&](bool visible) {
        if (!visible)
            onScreenAtClose = onScreen;
    });
    slow = true;
    QTest::keyClick(janela, Qt::Key_Escape);
    ASSERT_TRUE(onboarding->handingBack());
    ASSERT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }, std::chrono::seconds(60)));
    slow = false;
    EXPECT_EQ(onScreenAtClose, 1.0) << "the onboarding's last frame on screen was from the middle of its fade";
    EXPECT_TRUE(principal->isVisible());
}

// "Bora comer" starts the closing fade at once, however long the main
// window takes to draw: the backdrop fades out over the picture the main
// window drew beneath while the onboarding played, the fade's first frame
// is out before the main window shows beneath it again, and the
// onboarding's window goes only once the main window has drawn. The fade
// used to wait for a frame of the main window, seconds on a loaded machine
// under a software renderer.
TEST_F(FirstLaunch, TheFadeStartsAtOnceHoweverLongTheMainWindowTakesToDraw)
{
    // Drawn on render threads, as the application draws, so that a window
    // slow to draw holds up no other.
    qputenv("QSG_RENDER_LOOP", "threaded");
    pictureSetting(quadrantsFile());
    Settings::setValue(Settings::pediuAcessoEm, double(QDateTime::currentSecsSinceEpoch()));
    launch();
    Onboarding *onboarding = Onboarding::atual();
    QQuickWindow *janela = onboarding->janela();
    QQuickWindow *principal = app->window();
    ASSERT_TRUE(waitUntil([&] { return scene().logic().fase == Variz::Fase::permissao && onboarding->estado()->liberado(); },
                          std::chrono::seconds(40)));
    // By the time "Bora comer" can be pressed, the main window has drawn
    // beneath and is hidden again.
    const bool drewBeneath = waitUntil(
        [&] { return !onboarding->principalPicture().isEmpty() && !principal->isVisible(); }, std::chrono::seconds(20));
    EXPECT_TRUE(drewBeneath);
    QQuickItem *backdrop = findItem(janela->contentItem(), QStringLiteral("backdrop"));
    QQuickItem *sceneView = findItem(janela->contentItem(), QStringLiteral("scene"));
    ASSERT_TRUE(backdrop && sceneView);

    // From now on the main window's next frame waits until let go, once
    // the fade's first frame is out: a minute at most, as one frame of the
    // onboarding may take seconds on a loaded machine.
    HeldFrames held(principal, std::chrono::seconds(60));
    // The cover each frame of the onboarding's window synchronises, and the
    // main window's frames when the first one showing the fade begun was
    // out (-1 until then).
    std::atomic<double> animated = 1, synced = 1;
    std::atomic<int> principalFramesAtFade = -1;
    QObject counting;
    QObject::connect(janela, &QQuickWindow::afterAnimating, &counting, [&] { animated = backdrop->opacity(); },
                     Qt::DirectConnection);
    QObject::connect(janela, &QQuickWindow::afterSynchronizing, &counting, [&] { synced = animated.load(); },
                     Qt::DirectConnection);
    // Let go from here: the main window's first frame once shown holds the
    // application's thread until it is drawn.
    QObject::connect(janela, &QQuickWindow::frameSwapped, &counting, [&] {
        if (synced < 1 && principalFramesAtFade < 0) {
            principalFramesAtFade = held.drawn();
            held.release();
        }
    }, Qt::DirectConnection);
    int principalFramesAtClose = -1;
    QObject::connect(janela, &QWindow::visibleChanged, &counting, [&](bool visible) {
        if (!visible)
            principalFramesAtClose = held.drawn();
    });
    onboarding->estado()->aoContinuar();
    EXPECT_TRUE(onboarding->handingBack());
    ASSERT_TRUE(waitUntil([&] { return principalFramesAtFade >= 0 || held.drawn() > 0; }, std::chrono::seconds(60)));
    held.release();
    EXPECT_EQ(principalFramesAtFade, 0) << "the fade showed only after the main window drew (-1: never)";
    // The mascot flies home over the returning window.
    EXPECT_EQ(sceneView->opacity(), 1);

    ASSERT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }, std::chrono::seconds(40)));
    EXPECT_GE(principalFramesAtClose, 1) << "the onboarding's window went before the main window drew";
    EXPECT_TRUE(principal->isVisible());
}
