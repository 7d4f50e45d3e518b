#include "AppContext.h"
#include "Clock.h"
#include "EsfreloApp.h"
#include "Formats.h"
#include "Humor.h"
#include "IlhaController.h"
#include "IlhaWindow.h"
#include "ShotFolder.h"
#include "VarreloPlugins.h"
#include "FindItem.h"
#include "RootController.h"
#include "RunOutcome.h"
#include "TempHome.h"
#include "Trash.h"
#include "TrashBinModel.h"
#include "WaitUntil.h"
#include "WindowBlending.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

// After Qt's headers: Xlib defines macros that clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

class IlhaOnScreen : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EsfreloApp::prepareAppearance(); }
    void SetUp() override
    {
        // On the junk page: the island follows the models whatever the page,
        // and Smart Care's second 3D mascot only slows a loaded machine.
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo", "--abrir", "cleanup"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        // Tests running beside this one move the shared pointer: this one
        // keeps a pointer of its own, far from the island.
        IlhaEnvironment env = island().environment();
        pointer = QGuiApplication::primaryScreen()->geometry().bottomLeft();
        env.pointer = [this] {
            ++pointerReads;
            return pointer;
        };
        island().install(std::move(env));
    }
    void TearDown() override { app.reset(); }

    QPoint pointer;
    int pointerReads = 0;

    static IlhaController &island() { return IlhaController::shared(); }
    static IlhaModel &model() { return *IlhaController::shared().model(); }
    static IlhaWindow *islandWindow() { return dynamic_cast<IlhaWindow *>(island().painel()); }
    // Where the panel hangs once shown.
    static QRect topCentre()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {screen.x() + screen.width() / 2 - 230, screen.y(), 460, 190};
    }

    QQuickItem *item(const char *name) const
    {
        return islandWindow() ? findItem(islandWindow()->contentItem(), QString::fromLatin1(name)) : nullptr;
    }

    // Notes on `clock`, while `watching` lives, when the island is told to
    // withdraw and when its panel goes.
    static void watchWithdrawal(QObject &watching, const Clock &clock, qint64 &withdrawn, qint64 &takenAway)
    {
        QObject::connect(&model(), &IlhaModel::visivelChanged, &watching, [&clock, &withdrawn] {
            if (!model().visivel())
                withdrawn = clock.nowMs();
        });
        QObject::connect(islandWindow(), &QWindow::visibleChanged, &watching, [&clock, &takenAway](bool visible) {
            if (!visible)
                takenAway = clock.nowMs();
        });
    }

    // The outline has come to rest on the model's size (the spring ends
    // exactly on its target).
    bool settled() const
    {
        const QQuickItem *i = item("island");
        return i && QSizeF(i->width(), i->height()) == model().tamanho();
    }

    // Saves the island once `ready` holds and a frame has been drawn since.
    void save(const char *name, const std::function<bool()> &ready) const
    {
        ASSERT_TRUE(shots.save(islandWindow(), QStringLiteral("ilha-") + QLatin1String(name), ready));
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
    const ShotFolder shots;
};

const Atividade kSearch{Atividade::Tipo::procura, QStringLiteral("Procurando lixo"), 734'003'200, 0.42};

} // namespace

TEST_F(IlhaOnScreen, FloatsAtTheTopCentreAndNeverTakesTheFocus)
{
    QWindow *before = QGuiApplication::focusWindow();
    island().trabalhando(kSearch);
    IlhaWindow *j = islandWindow();
    ASSERT_TRUE(j);
    ASSERT_TRUE(waitUntil([&] { return j->geometry() == topCentre(); }));

    for (Qt::WindowType f : {Qt::Tool, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                             Qt::WindowDoesNotAcceptFocus, Qt::BypassWindowManagerHint})
        EXPECT_TRUE(j->flags().testFlag(f)) << int(f);
    // A secondary window of the main one: it never keeps the application
    // running once the main window is closed.
    EXPECT_EQ(j->transientParent(), app->window());

    // Shown and drawn, it has had every chance to take the focus.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_TRUE(waitForFrames(j, 2));
    EXPECT_EQ(QGuiApplication::focusWindow(), before);
    EXPECT_NE(QGuiApplication::focusWindow(), j);
}

// Made and drawn once beyond every screen before its first showing, then
// hidden; the first showing places that same panel.
TEST_F(IlhaOnScreen, IsPreparedOutOfSightAndShownInPlaceLater)
{
    island().prepare();
    IlhaWindow *j = islandWindow();
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->geometry().intersects(QGuiApplication::primaryScreen()->virtualGeometry()));
    QObject receiver;
    int drawn = 0;
    QObject::connect(j, &QQuickWindow::frameSwapped, &receiver, [&] { ++drawn; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return drawn > 0 && !j->isVisible(); }));

    island().trabalhando(kSearch);
    EXPECT_EQ(islandWindow(), j);
    ASSERT_TRUE(waitUntil([&] { return j->geometry() == topCentre(); }));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(j->clickArea(), QRect(142, 0, 176, 32));
}

namespace {

// What the panel shows, judged pixel by pixel: every pixel inside the
// window's X bounding shape shows, and without a compositor a pixel where
// nothing is drawn shows black.
struct Look
{
    // Pixels that show: drawn ones where a compositor blends the panel,
    // every one inside the shape where none does.
    int shown = 0;
    // Pixels that show black only because nothing is drawn there.
    int holes = 0;
    // Bright pixels: the ring, the dots, the texts, the button.
    int content = 0;
    // How far the outline and what the island holds have faded in, as the
    // scene has them.
    qreal outlineFaded = 0;
    qreal faded = 0;
    // Nothing at all, or the island with what it holds as far as it has
    // faded in (a few antialiased pixels of the outline's edge may show
    // without their drawing). A translucent outline is not judged: over the
    // clear colour it cannot be told from a hole or from content.
    bool nothingOrContent() const
    {
        return shown == 0 || outlineFaded < 1 || (holes <= shown / 50 && (faded < 0.5 || content >= 20));
    }
};

std::ostream &operator<<(std::ostream &out, const Look &l)
{
    return out << l.shown << " pixels shown, " << l.holes << " of them black holes, " << l.content
               << " bright, outline faded in " << l.outlineFaded << ", content " << l.faded;
}

// The window's bounding shape as the X server holds it: what of the window
// shows and takes clicks.
QRegion boundingShape(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QRegion shape;
    if (!x11)
        return shape;
    int count = 0;
    int ordering = 0;
    XRectangle *rects = XShapeGetRectangles(x11->display(), window->winId(), ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    XFree(rects);
    return shape;
}

// A colour the island never draws in: the tests clear the panel with it,
// so a grab tells what is drawn from what is not whatever alpha it keeps.
constexpr QRgb kClear = qRgb(255, 0, 255);

// Mostly the clear colour: nothing, or next to nothing, is drawn there.
bool clear(QRgb p)
{
    return qRed(p) > 128 && qGreen(p) < 40 && qBlue(p) > 128;
}

// The panel as it shows now: the X server's bounding shape of the window
// and what the panel draws now. Empty when the panel is not wholly on a
// screen. (What is drawn comes from a grab: the GUI-thread render loop draws
// every window with one GL context, and there Qt 6.4 puts no frame of a
// window with an alpha channel into the X window; the application's threaded
// loop does.)
std::optional<Look> look(QQuickWindow *window, bool blended, qreal outlineFaded, qreal faded)
{
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    if (!window->isVisible() || !screens.contains(window->geometry()))
        return std::nullopt;
    const QRegion shape = boundingShape(window);
    if (window->color() != QColor(kClear))
        window->setColor(QColor(kClear));
    const QImage pixels = window->grabWindow().convertToFormat(QImage::Format_RGB32);

    Look l;
    l.outlineFaded = outlineFaded;
    l.faded = faded;
    for (const QRect &r : shape.intersected(pixels.rect())) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = pixels.pixel(x, y);
                const bool drawn = !clear(p);
                l.shown += !blended || drawn;
                l.holes += !blended && !drawn;
                l.content += drawn && std::max({qRed(p), qGreen(p), qBlue(p)}) >= 96;
            }
        }
    }
    return l;
}

// Drawn on a render thread, as the application draws: on the GUI-thread
// loop the other tests use, a layer's texture now and then stays empty in
// every grab for the rest of the process, which the application's loop
// never showed. Takes effect where no window was made yet in the process,
// as when ctest runs one test a process.
class IlhaDrawnOnScreen : public IlhaOnScreen
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QSG_RENDER_LOOP", "threaded");
        IlhaOnScreen::SetUpTestSuite();
    }
};

} // namespace

// A window shown anew is blank until its first frame, and a loaded machine
// draws frames late: whether made now, made ahead or hidden after a showing,
// the panel shows nothing, or the island coming out of the notch with what
// it holds, from the moment it is on screen, and through the switch between
// the bar and the card. With or without a compositor blending it.
TEST_F(IlhaDrawnOnScreen, ShowsNothingOrTheIslandWithWhatItHolds)
{
    for (const bool blended : {false, true}) {
        SCOPED_TRACE(blended ? "blended" : "not blended");
        WindowBlending::override(blended);
        island().reset();

        QStringList faults;
        int looked = 0;
        // Frames drawn since the showing began, and by the time the panel
        // was first seen on a screen.
        std::atomic<int> frames = 0;
        int framesWhenSeen = -1;
        qreal narrowest = 0;
        std::unique_ptr<QObject> receiver;
        const auto check = [&] {
            IlhaWindow *j = islandWindow();
            const auto opacity = [&](const char *layout) { return item(layout) ? item(layout)->opacity() : 0.0; };
            const std::optional<Look> l = j ? look(j, blended, opacity("island"), std::max(opacity("bar"), opacity("card"))) : std::nullopt;
            if (!l)
                return;
            if (looked++ == 0)
                framesWhenSeen = frames;
            narrowest = std::min(narrowest, item("island")->width());
            if (!l->nothingOrContent()) {
                std::ostringstream out;
                out << *l;
                faults << QString::fromStdString(out.str());
            }
        };
        const auto shows = [&](const char *what, const std::function<void()> &show, const std::function<bool()> &done) {
            SCOPED_TRACE(what);
            faults.clear();
            looked = 0;
            frames = 0;
            framesWhenSeen = -1;
            narrowest = std::numeric_limits<qreal>::max();
            const bool wasOnScreen = islandWindow() && islandWindow()->isVisible();
            show();
            receiver = std::make_unique<QObject>();
            QObject::connect(islandWindow(), &QQuickWindow::frameSwapped, receiver.get(), [&] { ++frames; },
                             Qt::DirectConnection);
            ASSERT_TRUE(waitUntil([&] {
                check();
                return done();
            }));
            EXPECT_GT(looked, 0);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            if (!wasOnScreen) {
                EXPECT_GE(framesWhenSeen, 1) << "on screen before a frame was drawn";
                EXPECT_LT(narrowest, model().tamanho().width()) << "it came out of the notch";
            }
        };
        const auto inPlace = [&](const char *layout) {
            IlhaWindow *j = islandWindow();
            return j && j->geometry() == topCentre() && settled() && item(layout) && item(layout)->opacity() == 1;
        };

        shows("the bar, made by its first showing", [&] { island().trabalhando(kSearch); },
              [&] { return inPlace("bar"); });
        shows("opening into the card", [&] { island().concluir(QStringLiteral("Análise pronta"), 5'000'000); },
              [&] { return inPlace("card"); });
        island().esconder();
        ASSERT_TRUE(waitUntil([&] { return !islandWindow()->isVisible(); }));

        shows("shown again as the card", [&] { island().concluir(QStringLiteral("Análise pronta"), 5'000'000); },
              [&] { return inPlace("card"); });

        island().reset();
        island().prepare();
        ASSERT_TRUE(islandWindow());
        QObject prepared;
        bool drawn = false;
        QObject::connect(islandWindow(), &QQuickWindow::frameSwapped, &prepared, [&] { drawn = true; });
        ASSERT_TRUE(waitUntil([&] { return drawn && !islandWindow()->isVisible(); }));
        shows("the bar with its dots, made ahead", [&] {
            island().trabalhando({Atividade::Tipo::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt});
        }, [&] { return inPlace("bar"); });
        receiver.reset();
    }
    WindowBlending::override(std::nullopt);
}

// The completion card stays its four seconds from its first frame on
// screen however late that frame comes, and its withdrawal has its 0.6 s
// from its own first frame. The dwell used to count from the request: a
// machine kept busy by the other window cut the card short by the time its
// first frame took, and the withdrawal could end before a frame of it.
TEST_F(IlhaOnScreen, TheCardStaysFourSecondsFromItsFirstFrameThenWithdraws)
{
    Clock &before = Clock::current();
    ManualClock clock;
    Clock::install(&clock);
    const auto restore = qScopeGuard([&] { Clock::install(&before); });

    qint64 firstShown = -1, withdrawn = -1, withdrawalShown = -1, takenAway = -1;
    island().concluir(QStringLiteral("Foram pra Lixeira"), 112'000'000, QStringLiteral("1 item ficou"));
    // A second and a half go by before the panel draws the card.
    clock.advance(1500);
    QObject watching;
    QObject::connect(islandWindow(), &QQuickWindow::frameSwapped, &watching, [&] {
        if (firstShown < 0 && islandWindow()->geometry() == topCentre())
            firstShown = clock.nowMs();
        if (withdrawn >= 0 && withdrawalShown < 0)
            withdrawalShown = clock.nowMs();
    }, Qt::QueuedConnection);
    watchWithdrawal(watching, clock, withdrawn, takenAway);
    // Time moves on once the card is on screen.
    ASSERT_TRUE(waitUntil([&] {
        if (firstShown >= 0)
            clock.advance(50);
        return takenAway >= 0;
    }, std::chrono::seconds(60)));
    EXPECT_EQ(firstShown, 1500);
    EXPECT_GE(withdrawn - firstShown, IlhaController::concludeDelayMs);
    ASSERT_GE(withdrawalShown, 0);
    EXPECT_GE(takenAway - withdrawalShown, IlhaController::collapseDelayMs);
}

// The card's motions run on the application's clock from the frame that
// first shows them, as its steps do: with a frame only every 0.2 s of that
// clock, the card shows its entrance from the start and is whole 0.6 s in,
// and the withdrawal starts whole and is nearly over in the last frame
// before the panel goes, 0.6 s after its first. Motions that counted the frames drawn
// barely moved in the card's time.
TEST_F(IlhaOnScreen, TheCardsMotionsKeepTheClockHoweverFewFramesCome)
{
    island().trabalhando(kSearch);
    ASSERT_TRUE(waitUntil([&] { return islandWindow()->geometry() == topCentre() && settled(); }));

    Clock &before = Clock::current();
    ManualClock clock;
    Clock::install(&clock);
    const auto restore = qScopeGuard([&] { Clock::install(&before); });
    // Each frame drawn, with the card's opacity it drew and when.
    struct Drawn {
        qint64 at;
        qreal card;
    };
    QList<Drawn> drawn;
    qint64 withdrawn = -1, takenAway = -1;
    QObject watching;
    QObject::connect(islandWindow(), &QQuickWindow::afterSynchronizing, &watching, [&] {
        drawn.append({clock.nowMs(), item("card") ? item("card")->opacity() : 0.0});
    }, Qt::DirectConnection);
    QObject::connect(islandWindow(), &QQuickWindow::frameSwapped, &watching, [&] { clock.advance(200); },
                     Qt::QueuedConnection);
    watchWithdrawal(watching, clock, withdrawn, takenAway);

    island().concluir(QStringLiteral("Análise pronta"), 5'000'000);
    ASSERT_TRUE(waitUntil([&] {
        islandWindow()->update();
        return takenAway >= 0;
    }, std::chrono::seconds(60)));

    ASSERT_FALSE(drawn.isEmpty());
    std::ostringstream frames;
    for (const Drawn &d : drawn)
        frames << d.at << ":" << d.card << " ";
    SCOPED_TRACE("frames drawn (clock:card) " + frames.str());
    const qint64 cardFrom = drawn.first().at;
    EXPECT_LE(drawn.first().card, 0.1) << "the entrance seen from its start";
    const auto at = [&](qint64 t) {
        return std::find_if(drawn.cbegin(), drawn.cend(), [&](const Drawn &d) { return d.at >= t; });
    };
    // A frame may draw the motion as the tick before it left it, and the
    // clock may step on twice before the next tick (two frames drawn at one
    // reading, each moving it on): the last frame drawn at a reading is the
    // one that shows the motion at it.
    const auto lastAt = [&](qint64 t) {
        auto first = at(t);
        while (first != drawn.cend() && std::next(first) != drawn.cend() && std::next(first)->at == first->at)
            ++first;
        return first;
    };
    ASSERT_NE(lastAt(cardFrom + 600), drawn.cend());
    EXPECT_GE(lastAt(cardFrom + 600)->card, 0.9) << "whole 0.6 s into the entrance";

    ASSERT_GE(withdrawn, cardFrom + IlhaController::concludeDelayMs);
    const auto withdrawal = at(withdrawn);
    ASSERT_NE(withdrawal, drawn.cend());
    EXPECT_GE(withdrawal->card, 0.9) << "the withdrawal seen from its start";
    EXPECT_GE(takenAway - withdrawal->at, IlhaController::collapseDelayMs);
    const auto last = std::find_if(drawn.crbegin(), drawn.crend(), [&](const Drawn &d) { return d.at < takenAway; });
    ASSERT_NE(last, drawn.crend());
    EXPECT_GT(last->at, withdrawal->at);
    EXPECT_LE(last->card, 0.25) << "the withdrawal nearly over before the panel goes";
}

// The application prepares the island by itself once its window has drawn.
TEST(IlhaPrepared, AfterTheWindowsFirstFrame)
{
    EsfreloApp::prepareAppearance();
    TempHome home;
    EsfreloApp app({"varrelo", "--abrir", "cleanup"});
    ASSERT_TRUE(app.openWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window()));
    ASSERT_TRUE(waitUntil([] {
        const auto *j = dynamic_cast<IlhaWindow *>(IlhaController::shared().painel());
        return j && !j->isVisible() && !j->geometry().intersects(QGuiApplication::primaryScreen()->virtualGeometry());
    }));
    EXPECT_FALSE(IlhaController::shared().model()->visivel());
}

// Where a compositor blends the panel, its shape is the island's box;
// where none does, it is the outline as drawn, which shows and takes clicks
// and nothing around it.
TEST_F(IlhaOnScreen, ClicksReachTheIslandOnlyInsideItsBox)
{
    for (const bool blended : {true, false}) {
        SCOPED_TRACE(blended ? "blended" : "not blended");
        WindowBlending::override(blended);
        island().reset();
        island().trabalhando(kSearch);
        IlhaWindow *j = islandWindow();
        ASSERT_TRUE(j);
        const auto bar = QRect(142, 0, 176, 32);
        ASSERT_TRUE(waitUntil([&] { return settled() && j->geometry() == topCentre(); }));
        EXPECT_EQ(j->clickArea(), bar);
        EXPECT_FALSE(j->flags().testFlag(Qt::WindowTransparentForInput));
        if (blended) {
            EXPECT_EQ(j->mask(), QRegion(bar));
        } else {
            ASSERT_TRUE(waitForFrames(j));
            const QRegion shape = boundingShape(j);
            EXPECT_TRUE(QRegion(bar).contains(shape.boundingRect()));
            EXPECT_TRUE(shape.contains(QPoint(230, 16)));
            EXPECT_FALSE(shape.contains(QPoint(143, 30))) << "the rounded corner";
        }

        // The completion card takes its own box at once.
        island().concluir(QStringLiteral("Análise pronta"), 5'000'000);
        const auto card = QRect(30, 0, 400, 136);
        EXPECT_EQ(j->clickArea(), card);
        if (!blended) {
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
            ASSERT_TRUE(waitForFrames(j));
            const QRegion shape = boundingShape(j);
            EXPECT_TRUE(QRegion(card).contains(shape.boundingRect()));
            EXPECT_TRUE(shape.contains(QPoint(60, 100)));
        }

        // Withdrawn into a notch 0 wide, nothing of the panel takes clicks.
        island().esconder();
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        EXPECT_TRUE(j->clickArea().isEmpty());
        EXPECT_TRUE(j->flags().testFlag(Qt::WindowTransparentForInput));
    }
    WindowBlending::override(std::nullopt);
}

TEST_F(IlhaOnScreen, AbrirBringsTheMainWindowForward)
{
    QWindow other;
    other.setGeometry(100, 300, 200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &other; }));

    island().concluir(QStringLiteral("Análise pronta"), 5'000'000);
    ASSERT_TRUE(islandWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(islandWindow()));
    ASSERT_TRUE(waitUntil([&] { return item("open") && settled(); }));
    QQuickItem *openButton = item("open");
    const QPointF centre = openButton->mapToScene(QPointF(openButton->width() / 2, openButton->height() / 2));
    QTest::mouseClick(islandWindow(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == app->window(); }));
}

TEST_F(IlhaOnScreen, ARealJunkScanShowsItsProgressThenTheCleanItsBytes)
{
    home.write("Library/Caches/com.exemplo.app/cache.db", 300'000);
    home.write("Library/Logs/exemplo.log", 40'000);
    home.write(".npm/_cacache/index-v5/aa/bb", 20'000);

    QList<std::pair<QString, QVariant>> seen;
    QObject listener;
    QObject::connect(&model(), &IlhaModel::estadoChanged, &listener,
                     [&] { seen.append({model().titulo(), model().progressForQml()}); });
    app->context()->cleanup()->scan();
    ASSERT_TRUE(waitUntil([&] { return model().pronto(); }))
        << "island: " << model().titulo().toStdString() << ", junk phase "
        << int(app->context()->cleanup()->phase()) << ", " << seen.size() << " states";

    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first().first, "Procurando lixo");
    EXPECT_TRUE(seen.first().second.isValid()) << "the junk scan shows its progress";
    double last = -1;
    for (const auto &[title, progress] : seen) {
        if (title != "Procurando lixo")
            continue;
        EXPECT_GE(progress.toDouble(), last);
        last = progress.toDouble();
    }
    EXPECT_EQ(model().titulo(), "Análise pronta");
    EXPECT_EQ(app->context()->cleanup()->phase(), CleanupModel::Phase::Ready);
    ASSERT_TRUE(model().valor());
    EXPECT_EQ(*model().valor(), app->context()->cleanup()->selectedSize());
    EXPECT_GT(*model().valor(), 0);
    EXPECT_TRUE(model().expandida());

    seen.clear();
    app->context()->cleanup()->clean();
    ASSERT_TRUE(waitUntil([&] { return model().pronto() && model().titulo() == "Foram pra Lixeira"; }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().first, "Movendo pra Lixeira");
    EXPECT_EQ(app->context()->cleanup()->phase(), CleanupModel::Phase::Done);
    EXPECT_GT(app->context()->cleanup()->freed(), 0);
    EXPECT_EQ(model().valor(), app->context()->cleanup()->freed());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Library/Logs/exemplo.log"));
}

// Emptying a measured Trash shows its size from start to end, also after
// the measure that closes the emptying found it empty; never the dots.
TEST_F(IlhaOnScreen, EmptyingTheTrashShowsItsSizeThroughout)
{
    for (const char *name : {"a.bin", "b.bin"})
        ASSERT_EQ(Trash::moveOne(QFile::encodeName(home.write(QString::fromLatin1(name), 400'000))),
                  Trash::Outcome::Moved);
    TrashBinModel *trash = app->context()->trashBin();
    trash->measure();
    ASSERT_TRUE(waitUntil([&] { return trash->count() == 2 && trash->size() > 0; }));
    const qint64 size = *trash->size();

    QList<std::optional<qint64>> shown;
    QObject listener;
    QObject::connect(&model(), &IlhaModel::estadoChanged, &listener, [&] {
        if (model().titulo() == "Esvaziando a Lixeira")
            shown.append(model().valor());
    });
    int barFrames = 0;
    int dotFrames = 0;
    trash->empty();
    ASSERT_TRUE(waitUntil([&] {
        if (trash->emptying() && model().titulo() == "Esvaziando a Lixeira" && item("bar")
            && item("bar")->opacity() == 1) {
            ++barFrames;
            if (!item("barValue"))
                ++dotFrames;
            else
                EXPECT_EQ(item("barValue")->property("texto").toString(), Formats::bytes(size));
        }
        return model().pronto() && model().titulo() == "Apagado de vez";
    }));
    EXPECT_EQ(trash->count(), 0);
    ASSERT_FALSE(shown.isEmpty());
    for (const std::optional<qint64> &valor : std::as_const(shown))
        EXPECT_EQ(valor, size);
    EXPECT_GT(barFrames, 0);
    EXPECT_EQ(dotFrames, 0) << "of " << barFrames;
    EXPECT_EQ(model().valor(), size);
}

TEST_F(IlhaOnScreen, ShapeBarAndCardSwitchWithTheState)
{
    island().trabalhando({Atividade::Tipo::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return settled() && item("bar") && item("bar")->opacity() == 1; }));
    EXPECT_EQ(item("barValue"), nullptr) << "no bytes yet: the waving dots";

    island().trabalhando(kSearch);
    ASSERT_TRUE(waitUntil([&] { return item("barValue") && item("barValue")->isVisible(); }));
    EXPECT_EQ(item("barValue")->property("texto").toString(), "734 MB");

    // The pointer over the bar opens the card; leaving it closes it again.
    const QPoint overBar = island().box().translated(island().frame().topLeft()).center();
    pointer = overBar;
    ASSERT_TRUE(waitUntil([&] { return model().expandida() && settled(); }));
    ASSERT_TRUE(waitUntil([&] { return item("card") && item("card")->opacity() == 1; }));
    QQuickItem *value = item("cardValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->property("texto").toString(), "734 MB");

    island().trabalhando({Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt});
    const auto waiting = [&](const QString &text) {
        return !item("cardValue")->isVisible() && item("cardWaiting")->isVisible()
               && item("cardWaiting")->property("text").toString() == text;
    };
    ASSERT_TRUE(waitUntil([&] { return waiting(QStringLiteral("Só um instante")); }));
    island().concluir(QStringLiteral("Foram pra Lixeira"), 0);
    ASSERT_TRUE(waitUntil([&] { return waiting(QStringLiteral("Tudo certo")); }));
    // A completion that left entries says so in place of "Tudo certo", with a
    // warning sign and no confetti.
    island().concluir(QStringLiteral("A Lixeira não foi esvaziada"), std::nullopt, QStringLiteral("3 itens ficaram"),
                      true);
    ASSERT_TRUE(waitUntil([&] { return waiting(QStringLiteral("3 itens ficaram")); }));
    EXPECT_EQ(item("doneMark")->property("name").toString(), "exclamationmark.triangle");
    EXPECT_EQ(item("confetti"), nullptr);
    EXPECT_FALSE(item("cardNote")->isVisible());
    // Beside bytes the warning is under them, inside the card and whole,
    // whichever way the password step ended.
    for (const RunOutcome::Stop stop : {RunOutcome::Stop::Cancelled, RunOutcome::Stop::CannotAsk,
                                        RunOutcome::Stop::AdminFailed, RunOutcome::Stop::StepFailed}) {
        RunOutcome outcome;
        outcome.stop = stop;
        const QString said = outcome.note();
        SCOPED_TRACE(said.toStdString());
        island().concluir(QStringLiteral("Foram pra Lixeira · 1 item ficou"), 3'000'000, said, true);
        ASSERT_TRUE(waitUntil([&] {
            return item("cardValue")->isVisible() && item("cardNote")->isVisible()
                   && item("cardNote")->property("text").toString() == said;
        }));
        EXPECT_EQ(item("doneMark")->property("name").toString(), "exclamationmark.triangle");
        const QRectF note = item("cardNote")->mapRectToItem(item("card"), item("cardNote")->boundingRect());
        EXPECT_TRUE(QRectF(QPointF(), item("card")->size()).contains(note)) << "the note fits the card";
        EXPECT_FALSE(item("cardNote")->property("truncated").toBool()) << "whole, not cut";
        EXPECT_EQ(item("cardNote")->property("lineCount").toInt(), 1) << "one line, clear of the dotted hills";
        const QRectF button = item("open")->mapRectToItem(item("card"), item("open")->boundingRect());
        EXPECT_FALSE(note.intersects(button)) << "clear of the button";
    }

    pointer = QGuiApplication::primaryScreen()->geometry().bottomLeft();
    const int reads = pointerReads;
    ASSERT_TRUE(waitUntil([&] { return pointerReads > reads + 1; })) << "the island follows the pointer";
    EXPECT_TRUE(model().expandida()) << "the completion card stays open";
}

// A search that ended draws the check and its confetti whatever it found,
// words in place of bytes included; only work that fell short draws the
// warning sign. Every line of the card stays clear of its dotted foot, a
// note of two lines under the bytes too: the card grows for it.
TEST_F(IlhaOnScreen, TheCardsMarkAndLinesSayWhatHappened)
{
    const auto shows = [&](const QString &title) {
        return model().pronto() && model().titulo() == title && item("card") && item("card")->opacity() == 1
               && settled();
    };
    const auto clearOfTheHills = [&](const char *name) {
        QQuickItem *text = item(name);
        QQuickItem *hills = item("cardHalftone");
        if (!text || !text->isVisible() || !hills)
            return ::testing::AssertionFailure() << name << " not shown";
        const QRectF lines = text->mapRectToItem(item("card"), text->boundingRect());
        const qreal foot = hills->mapRectToItem(item("card"), hills->boundingRect()).top();
        if (lines.bottom() > foot + 0.5)
            return ::testing::AssertionFailure() << name << " ends at " << lines.bottom() << ", the hills start at "
                                                 << foot;
        if (text->property("truncated").toBool())
            return ::testing::AssertionFailure() << name << " cut";
        return ::testing::AssertionSuccess();
    };

    island().concluir(QStringLiteral("Análise pronta"), 0, QStringLiteral("Nada dá pra liberar com segurança"));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Análise pronta")) && item("cardWaiting"); }));
    EXPECT_EQ(item("doneMark")->property("name").toString(), "checkmark");
    EXPECT_NE(item("confetti"), nullptr);
    EXPECT_TRUE(clearOfTheHills("cardWaiting"));

    const QString why = QStringLiteral("1 item ficou: tem pastas em que outras contas podem escrever");
    island().concluir(QStringLiteral("Foram pra Lixeira"), 2'190'000'000, why, true);
    ASSERT_TRUE(waitUntil([&] {
        return shows(QStringLiteral("Foram pra Lixeira")) && item("cardNote") && item("cardNote")->isVisible()
               && item("cardNote")->property("text").toString() == why;
    }));
    EXPECT_EQ(item("doneMark")->property("name").toString(), "exclamationmark.triangle");
    EXPECT_TRUE(clearOfTheHills("cardValue"));
    EXPECT_TRUE(clearOfTheHills("cardNote"));
    const QRectF card = item("card")->mapRectToItem(item("island"), item("card")->boundingRect());
    EXPECT_LE(card.bottom(), item("island")->height() + 0.5) << "the outline holds the grown card";

    island().concluir(QStringLiteral("Foram pra Lixeira"), 3'000'000);
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("Foram pra Lixeira")) && !item("cardNote")->isVisible(); }));
    EXPECT_EQ(item("doneMark")->property("name").toString(), "checkmark");
    EXPECT_TRUE(clearOfTheHills("cardValue"));
}

// A count that grows while the island shows it rolls its changed digits in,
// in the bar and in the card, and keeps to one line.
TEST_F(IlhaOnScreen, AGrowingCountRollsItsDigits)
{
    const auto rolling = [&](const char *name) {
        int n = 0;
        if (QQuickItem *text = item(name))
            for (QQuickItem *row : text->childItems())
                for (QQuickItem *cell : row->childItems())
                    n += cell->property("rolling").toBool() ? 1 : 0;
        return n;
    };
    island().trabalhando(kSearch);
    ASSERT_TRUE(waitUntil([&] { return item("barValue") && item("barValue")->isVisible() && rolling("barValue") == 0; }));
    const qreal height = item("barValue")->height();
    Atividade more = kSearch;
    more.valor = 812'000'000;
    island().trabalhando(more);
    EXPECT_EQ(rolling("barValue"), 3) << "734 MB to 812 MB: the three digits roll, the unit stays";
    EXPECT_EQ(item("barValue")->height(), height);
    ASSERT_TRUE(waitUntil([&] { return rolling("barValue") == 0; }));
    EXPECT_EQ(item("barValue")->property("texto").toString(), "812 MB");

    pointer = island().box().translated(island().frame().topLeft()).center();
    ASSERT_TRUE(waitUntil([&] { return model().expandida() && item("cardValue") && item("cardValue")->isVisible(); }));
    more.valor = 1'250'000'000;
    island().trabalhando(more);
    EXPECT_GT(rolling("cardValue"), 0);
    ASSERT_TRUE(waitUntil([&] { return rolling("cardValue") == 0; }));
    EXPECT_EQ(item("cardValue")->property("texto").toString(), "1,25 GB");
}

// The open card stands on a strip of dotted hills at its foot, waving while
// the work runs and still once it has ended.
TEST_F(IlhaOnScreen, TheOpenCardHasDottedHillsAtItsFoot)
{
    island().trabalhando(kSearch);
    pointer = island().box().translated(island().frame().topLeft()).center();
    ASSERT_TRUE(waitUntil([&] { return model().expandida() && item("card") && item("card")->opacity() == 1; }));
    QQuickItem *card = item("card");
    QQuickItem *hills = item("cardHalftone");
    ASSERT_TRUE(hills);
    EXPECT_TRUE(hills->isVisible());
    EXPECT_EQ(hills->height(), 40);
    EXPECT_EQ(hills->width(), card->width());
    EXPECT_EQ(hills->mapToItem(card, QPointF(0, hills->height())), QPointF(0, card->height()));
    EXPECT_DOUBLE_EQ(hills->opacity(), 0.75);
    EXPECT_EQ(hills->property("espaco").toReal(), 6);
    EXPECT_FALSE(hills->property("soDireita").toBool());
    EXPECT_FALSE(hills->property("interativo").toBool());
    EXPECT_TRUE(hills->property("onda").toBool());
    // The island draws in the dark appearance whatever the window's.
    EXPECT_TRUE(hills->property("dark").toBool());

    island().concluir(QStringLiteral("Análise pronta"), 1'234'567'890);
    ASSERT_TRUE(waitUntil([&] { return item("confetti"); }));
    EXPECT_FALSE(item("cardHalftone")->property("onda").toBool());
    pointer = QGuiApplication::primaryScreen()->geometry().bottomLeft();
}

TEST_F(IlhaOnScreen, KeyboardShortcutsAndTheSidePanelsBusyState)
{
    QQuickWindow *w = app->window();
    w->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == static_cast<QWindow *>(w); }));
    RootController *root = app->context()->root();

    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(root->paletteOpen());
    QTest::keyClick(w, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(root->selection(), Module::launchItems);
    EXPECT_FALSE(root->paletteOpen());
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(root->selection(), Module::cleanup);
    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(root->paletteOpen());

    QQuickItem *sidebar = findItem(w->contentItem(), QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    EXPECT_FALSE(sidebar->property("trabalhando").toBool());
    root->setAtividade(Atividade{Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt});
    EXPECT_TRUE(sidebar->property("trabalhando").toBool());
    EXPECT_EQ(sidebar->property("humorMascote").toInt(), int(Mascot::Humor::Comendo));
}

// Saves the bar, the card and the completion card for looking at.
TEST_F(IlhaOnScreen, Screenshots)
{
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    const auto barIn = [&] { return settled() && item("bar") && item("bar")->opacity() == 1; };
    const auto cardIn = [&] { return settled() && item("card") && item("card")->opacity() == 1; };
    const auto confetti = [&] { QQuickItem *c = item("confetti"); return c ? c->property("elapsed").toReal() : 0.0; };

    island().trabalhando({Atividade::Tipo::procura, QStringLiteral("Procurando duplicados"), std::nullopt, std::nullopt});
    save("barra-pontos", barIn);

    island().trabalhando(kSearch);
    save("barra", [&] { return barIn() && item("barValue") && item("barValue")->isVisible(); });

    pointer = island().box().translated(island().frame().topLeft()).center();
    save("card", [&] { return model().expandida() && cardIn(); });

    island().concluir(QStringLiteral("Análise pronta"), 1'234'567'890);
    save("concluido-confete", [&] { return confetti() >= 0.45; });
    save("concluido", [&] { return cardIn() && item("confetti") && !item("confetti")->property("ativo").toBool(); });
    pointer = QGuiApplication::primaryScreen()->geometry().bottomLeft();
}
