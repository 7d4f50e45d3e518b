#include "AppContext.h"
#include "Clock.h"
#include "DesktopPicture.h"
#include "EsfreloApp.h"
#include "Haptics.h"
#include "Hover.h"
#include "Permissoes.h"
#include "ShotFolder.h"
#include "VarreloPlugins.h"
#include "FindItem.h"
#include "GuiaAjustes.h"
#include "Onboarding.h"
#include "RootController.h"
#include "Settings.h"
#include "TempHome.h"
#include "Theme.h"
#include "Trash.h"
#include "WaitUntil.h"
#include "Words.h"

#include <QCursor>
#include <QFuture>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

class Window : public ::testing::Test
{
protected:
    void open(QStringList args = {})
    {
        EsfreloApp::prepareAppearance();
        // Any hidden argument keeps the first-run onboarding away.
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + args + QStringList{"--abrir", "smartCare"});
        ASSERT_TRUE(app->openWindow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
    }

    QQuickItem *item(const char *name) const
    {
        return findItem(app->window()->contentItem(), QString::fromLatin1(name));
    }

    // The window opened in the light appearance, and its theme button.
    QQuickItem *openLightWithThemeButton()
    {
        Settings::setBool(Settings::temaEscuro, false);
        Theme::shared().setEscuro(false);
        open();
        return app && app->window() ? item("themeButton") : nullptr;
    }

    void click(QQuickItem *target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    QQuickItem *pageContent() const
    {
        QQuickItem *page = item("page");
        return page ? page->property("item").value<QQuickItem *>() : nullptr;
    }

    QString pageModule() const
    {
        QQuickItem *content = pageContent();
        return content ? content->property("moduleId").toString() : QString();
    }

    // The page has come fully in: it and every item above it opaque.
    bool pageShown() const
    {
        for (QQuickItem *i = pageContent(); i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() < 1)
                return false;
        return pageContent() != nullptr;
    }

    // The side panel's disk bar has grown to its reading.
    bool diskBarFilled() const
    {
        QQuickItem *bar = item("diskBar");
        const QQuickItem *fill = bar ? bar->childItems().value(1) : nullptr;
        return fill && std::abs(fill->width() - bar->width() * bar->property("valor").toReal()) < 0.5;
    }

    TempHome home;
    std::unique_ptr<EsfreloApp> app;
};

} // namespace

TEST_F(Window, OneWindowTitledVarreloWithItsMinimumSize)
{
    open();
    QQuickWindow *w = app->window();
    EXPECT_EQ(w->title(), "Varrelo");
    EXPECT_EQ(w->minimumSize(), QSize(1060, 680));
    EXPECT_GE(w->width(), 1060);
    EXPECT_GE(w->height(), 680);
    EXPECT_EQ(pageModule(), "smartCare");
    // The root view starts the per-minute history recorder, once.
    EXPECT_TRUE(app->context()->monitor()->gravador());
}

const char *const kModules[] = {"smartCare", "iphone", "cleanup", "rastros", "uninstaller", "duplicates",
                                 "largeFiles", "monitor", "storage", "launchItems"};

// List rows released just before the window goes are deleted with it, while
// the GUI is still there: left to the application object, the text in them
// would ask for fonts after the font database is gone.
TEST_F(Window, RowsReleasedAsTheWindowClosesGoWithIt)
{
    open();
    QQmlComponent component(qmlEngine(app->window()));
    component.setData("import QtQuick\nListView { width: 100; height: 100; model: 3; delegate: Text { text: 'linha' } }",
                      QUrl());
    auto *list = qobject_cast<QQuickItem *>(component.create());
    ASSERT_NE(list, nullptr);
    list->setParent(app->window()->contentItem());
    list->setParentItem(app->window()->contentItem());
    ASSERT_TRUE(waitUntil([&] { return list->property("count").toInt() == 3; }));
    list->setProperty("model", 0);

    app.reset();
    EXPECT_TRUE(qApp->findChildren<QQuickItem *>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(Window, AbrirOpensEveryPage)
{
    for (const char *module : kModules) {
        open({"--abrir", module});
        EXPECT_EQ(pageModule(), module);
        EXPECT_TRUE(waitUntil([&] { return pageShown(); })) << module;
        app.reset();
    }
}

namespace {

// How opaque each shown text of `item` is drawn: its own opacity times
// every item's above it up to `item`. A hidden one is left out: shown later,
// it is a state the page came to after that frame (the apps read by then),
// not an entrance held back.
void drawnTexts(QQuickItem *item, qreal above, QList<std::pair<QPointer<QQuickItem>, qreal>> &out)
{
    if (!item->isVisible())
        return;
    const qreal opacity = above * item->opacity();
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        out.append({item, opacity});
    for (QQuickItem *child : item->childItems())
        drawnTexts(child, opacity, out);
}

} // namespace

// The window's first frame already holds the page, and the first-use screen
// over it: a text the settled window shows is drawn whole from that first
// frame, not held back for an entrance that could start only after it
// (seconds later on a loaded machine).
TEST_F(Window, TheFirstFrameHoldsThePageWhole)
{
    const QList<QStringList> launches{{"--abrir", "smartCare"}, {"--abrir", "cleanup"}, {"--abrir", "uninstaller"},
                                      {"--abrir", "largeFiles"}, {"--abrir", "monitor"}, {"--abrir", "launchItems"},
                                      {"--abrir", "smartCare", "--primeiro-uso"}};
    // The first-use screen as it stays without access: granted, its texts
    // would change on their own after the first frame.
    Trash::setFullDiskAccessOverride(false);
    const auto restore = qScopeGuard([] { Trash::setFullDiskAccessOverride(std::nullopt); });
    for (const QStringList &arguments : launches) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EsfreloApp::prepareAppearance();
        app = std::make_unique<EsfreloApp>(QStringList{"varrelo"} + arguments);
        ASSERT_TRUE(app->openWindow());
        QList<std::pair<QPointer<QQuickItem>, qreal>> first;
        bool synced = false;
        // The GUI thread draws in window tests: the items as that frame takes them.
        QObject::connect(app->window(), &QQuickWindow::afterSynchronizing, app->window(), [&] {
            if (!std::exchange(synced, true))
                drawnTexts(app->window()->contentItem(), 1, first);
        }, Qt::DirectConnection);
        ASSERT_TRUE(waitUntil([&] { return synced; }));
        // Every entrance is long over once the clock has run three seconds on.
        const qint64 settledAt = Clock::current().nowMs() + 3000;
        ASSERT_TRUE(waitUntil([&] { return Clock::current().nowMs() >= settledAt; }));
        QList<std::pair<QPointer<QQuickItem>, qreal>> settled;
        drawnTexts(app->window()->contentItem(), 1, settled);
        int whole = 0;
        for (const auto &[text, opacity] : first) {
            const auto now = std::find_if(settled.cbegin(), settled.cend(),
                                          [&](const auto &s) { return s.first == text; });
            if (!text || now == settled.cend() || now->second < 0.99)
                continue;
            ++whole;
            EXPECT_GE(opacity, 0.99) << '"' << text->property("text").toString().toStdString()
                                     << "\" drawn at " << opacity << " in the first frame";
        }
        EXPECT_GT(whole, 0);
        app.reset();
    }
}

TEST_F(Window, DemoAnaliseStartsTheJunkScan)
{
    open({"--demo-analise"});
    EXPECT_NE(app->context()->cleanup()->phase(), CleanupModel::Phase::Idle);
}

TEST_F(Window, RowsSelectWithOneTickAndTheChipFollows)
{
    open();
    Haptics::clearLog();
    QQuickItem *chip = item("chip");
    QQuickItem *smartCare = item("row-smartCare");
    QQuickItem *storage = item("row-storage");
    ASSERT_TRUE(chip && smartCare && storage);
    EXPECT_NEAR(chip->y(), smartCare->mapToItem(chip->parentItem(), QPointF()).y(), 0.5);

    click(smartCare);
    EXPECT_TRUE(Haptics::log().empty());

    click(storage);
    EXPECT_EQ(app->context()->root()->selection(), Module::storage);
    EXPECT_EQ(Haptics::log().size(), 1u);
    EXPECT_EQ(pageModule(), "storage");
    const qreal target = storage->mapToItem(chip->parentItem(), QPointF()).y();
    EXPECT_TRUE(waitUntil([&] { return std::abs(chip->y() - target) < 0.5; }));
    EXPECT_TRUE(storage->property("selected").toBool());
    EXPECT_FALSE(smartCare->property("selected").toBool());
}

// At every size the disk card shows whole at the side panel's foot, with no
// row under it: at the smallest window it had scrolled out of the panel,
// which then looked as if it ended at its last row. Where the rows do not fit
// above the card they scroll there, cut at the gap over the card, the bar's
// faint handle saying so, and each of them can be scrolled to whole.
TEST_F(Window, TheSidePanelShowsItsDiskCardAndReachesEveryRowAtAnySize)
{
    open();
    QQuickWindow *w = app->window();
    QQuickItem *sidebar = item("sidebar");
    QQuickItem *disk = item("disk");
    QQuickItem *content = item("sidebarContent");
    ASSERT_TRUE(sidebar && disk && content);
    // From large down to the smallest and back, as a user drags the corner.
    for (const QSize size : {QSize(1600, 1000), w->minimumSize(), QSize(1060, 760), w->minimumSize(), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.height());
        w->resize(size);
        ASSERT_TRUE(waitUntil([&] { return w->height() == size.height() && sidebar->height() == size.height() - 44; }));
        ASSERT_TRUE(waitForFrames(w, 2));
        const QRectF card = disk->mapRectToItem(sidebar, disk->boundingRect());
        EXPECT_TRUE(disk->isVisible());
        EXPECT_GE(card.top(), 0);
        EXPECT_NEAR(card.bottom() + 14, sidebar->height(), 0.5) << "the card at the panel's foot";
        // What of the rows shows ends at least 12 points above the card.
        const QRectF shown = content->mapRectToItem(sidebar, content->boundingRect());
        EXPECT_LE(shown.bottom(), card.top() - 12 + 0.5);
        const bool scrolls = content->property("interactive").toBool();
        EXPECT_EQ(scrolls, content->property("contentHeight").toReal() > content->height() + 0.5);
        QQuickItem *scroll = item("sidebarScroll");
        EXPECT_EQ(scroll && scroll->isVisible(), scrolls);
        if (scrolls) {
            auto *handle = scroll->property("contentItem").value<QQuickItem *>();
            ASSERT_NE(handle, nullptr);
            EXPECT_TRUE(waitUntil([&] { return !content->property("moving").toBool() && handle->opacity() > 0; }))
                << "a faint handle while the rows rest";
        }
        for (const char *module : kModules) {
            QQuickItem *row = item(QStringLiteral("row-%1").arg(QLatin1String(module)).toLatin1().constData());
            ASSERT_NE(row, nullptr) << module;
            const auto whole = [&] {
                const QRectF r = row->mapRectToItem(sidebar, row->boundingRect());
                return r.top() >= shown.top() - 0.5 && r.bottom() <= shown.bottom() + 0.5;
            };
            for (int turns = 0; turns < 20 && scrolls && !whole(); ++turns) {
                const qreal rowTop = row->mapRectToItem(sidebar, row->boundingRect()).top();
                turnWheel(w, sidebar->mapToScene(shown.center()).toPoint(), rowTop < shown.top() ? 1 : -1);
                ASSERT_TRUE(waitUntil([&] { return !content->property("moving").toBool(); }));
            }
            EXPECT_TRUE(whole()) << module;
        }
        content->setProperty("contentY", 0);
    }
}

TEST_F(Window, SearchButtonOpensThePalette)
{
    open();
    click(item("search"));
    EXPECT_TRUE(app->context()->root()->paletteOpen());
}

TEST_F(Window, AppearanceButtonFlipsAndPersistsTheChoice)
{
    QQuickItem *themeButton = openLightWithThemeButton();
    ASSERT_TRUE(themeButton);
    EXPECT_EQ(themeButton->property("symbol").toString(), "moon");
    click(themeButton);
    EXPECT_TRUE(Theme::shared().escuro());
    EXPECT_TRUE(Settings::boolValue(Settings::temaEscuro));
    EXPECT_EQ(themeButton->property("symbol").toString(), "sun.max");
    click(themeButton);
    EXPECT_FALSE(Settings::boolValue(Settings::temaEscuro));
}

// The theme button's tooltip flips with its icon: after a click, made
// before the tooltip has shown or while it shows, the tooltip names what the
// next click does, in both appearances, without the pointer leaving.
TEST_F(Window, TheThemeTooltipNamesTheNextClickRightAfterAClick)
{
    QQuickItem *themeButton = openLightWithThemeButton();
    ASSERT_TRUE(themeButton);
    QObject *tip = themeButton->findChild<QObject *>("themeTip");
    ASSERT_TRUE(tip);
    const QPoint centre = themeButton->mapToScene(QPointF(themeButton->width() / 2, themeButton->height() / 2)).toPoint();
    const auto shown = [&] {
        const auto *text = tip->property("contentItem").value<QQuickItem *>();
        return tip->property("opened").toBool() && text ? text->property("text").toString().toStdString()
                                                        : std::string();
    };
    // The display's own pointer goes along, so that no crossing event of
    // the server's takes the hover away.
    const auto pointAt = [&](QPoint at) {
        QCursor::setPos(app->window()->mapToGlobal(at));
        QTest::mouseMove(app->window(), at);
    };
    const struct {
        bool whileShown;
        const char *before, *after;
    } cases[] = {{false, "Tema escuro", "Tema claro"},
                 {false, "Tema claro", "Tema escuro"},
                 {true, "Tema escuro", "Tema claro"},
                 {true, "Tema claro", "Tema escuro"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << (c.whileShown ? " while shown" : " before it shows"));
        pointAt(centre);
        if (c.whileShown) {
            ASSERT_TRUE(waitUntil([&] { return shown() == c.before; }));
        }
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(Theme::shared().escuro(), std::string(c.after) == "Tema claro");
        // A tooltip that showed stays, its text flipped.
        if (c.whileShown) {
            EXPECT_EQ(shown(), c.after);
        }
        EXPECT_TRUE(waitUntil([&] { return shown() == c.after; }));
        pointAt(QPoint(centre.x() - 300, centre.y() + 300));
        ASSERT_TRUE(waitUntil([&] { return !tip->property("visible").toBool(); }));
    }
}

// Saves every page, light and dark, for looking at.
TEST_F(Window, TheFirstUseScreenShowsUntilClosedOnce)
{
    Trash::setFullDiskAccessOverride(false);
    open();
    ASSERT_TRUE(waitUntil([&] { return item("firstUseText") && item("firstUseText")->opacity() == 1; }));
    // The settings guide it brought up goes with it.
    click(item("firstUseOpen"));
    ASSERT_TRUE(waitUntil([] { return GuiaAjustes::shared().painel() != nullptr; }));
    click(item("firstUseLater"));
    EXPECT_TRUE(Settings::boolValue(Settings::primeiroUsoDiscoVisto));
    EXPECT_TRUE(waitUntil([&] { return item("firstUseLater") == nullptr; }));
    EXPECT_EQ(GuiaAjustes::shared().painel(), nullptr);
    app.reset();

    open();
    EXPECT_EQ(item("firstUseEyebrow"), nullptr);
    app.reset();

    // The launch argument shows it all the same, granted here.
    Trash::setFullDiskAccessOverride(std::nullopt);
    open({"--primeiro-uso"});
    ASSERT_TRUE(waitUntil([&] { return item("firstUseStart") != nullptr; }));
    EXPECT_EQ(item("firstUseEyebrow")->property("text").toString(), "PRONTO");
}

// Without Full Disk Access, Smart Care's card leads to the settings guide:
// this desktop has no settings pane to open.
TEST_F(Window, TheFullDiskAccessCardShowsTheSettingsGuide)
{
    Trash::setFullDiskAccessOverride(false);
    Settings::setBool(Settings::primeiroUsoDiscoVisto, true);
    open();
    ASSERT_TRUE(waitUntil([&] { return pageShown() && item("fullDiskAccessOpen") && item("fullDiskAccessOpen")->isVisible(); }));
    EXPECT_EQ(GuiaAjustes::shared().painel(), nullptr);
    click(item("fullDiskAccessOpen"));
    EXPECT_TRUE(waitUntil([] { return GuiaAjustes::shared().painel() != nullptr; }));
    GuiaAjustes::shared().closePanel();
    Trash::setFullDiskAccessOverride(std::nullopt);
}

// The onboarding's end with a scan request: Smart Care, the palette closed,
// and the four checks started.
TEST_F(Window, TheOnboardingsScanRequestStartsEveryCheckOnSmartCare)
{
    open({"--abrir", "cleanup"});
    AppContext *context = app->context();
    context->root()->setPaletteOpen(true);
    QSignalSpy junk(context->cleanup(), &CleanupModel::phaseChanged);
    QSignalSpy orphans(context->uninstaller(), &UninstallerModel::findingOrphansChanged);
    QSignalSpy large(context->largeFiles(), &LargeFilesModel::scanningChanged);
    QSignalSpy launch(context->launchItems(), &LaunchItemsModel::scanningChanged);
    QObject *hook = app->window()->findChild<QObject *>("onboardingHook");
    ASSERT_NE(hook, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(hook, "finished", Q_ARG(bool, true)));
    EXPECT_EQ(context->root()->page(), "smartCare");
    EXPECT_FALSE(context->root()->paletteOpen());
    for (const QSignalSpy *spy : {&junk, &orphans, &large, &launch})
        EXPECT_GE(spy->count(), 1);
}

// The first launch: the main window draws its first frame while the desktop
// picture is still being read on a worker, and the onboarding opens over it
// only once the picture is made.
TEST_F(Window, TheFirstLaunchDrawsTheWindowWhileThePictureIsRead)
{
    QSemaphore made;
    std::atomic<bool> asked = false;
    DesktopPicture::setMaker([&](QSize size) {
        asked = true;
        made.acquire();
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        return picture;
    });
    const auto release = qScopeGuard([&] {
        made.release();
        DesktopPicture::setMaker({});
    });
    EsfreloApp::prepareAppearance();
    app = std::make_unique<EsfreloApp>(QStringList{"varrelo"});
    ASSERT_TRUE(app->openWindow());
    QSignalSpy frames(app->window(), &QQuickWindow::frameSwapped);
    ASSERT_TRUE(waitUntil([&] { return frames.count() >= 2 && asked; }));
    ASSERT_TRUE(Onboarding::atual());
    EXPECT_EQ(Onboarding::atual()->janela(), nullptr);
    EXPECT_TRUE(app->window()->isVisible());

    made.release();
    // Hidden once the onboarding's window has drawn over it.
    ASSERT_TRUE(waitUntil([&] {
        Onboarding *o = Onboarding::atual();
        return o && o->janela() && o->janela()->isExposed() && !app->window()->isVisible();
    }));
    Onboarding::atual()->terminar(false);
    EXPECT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }));
}

// A first launch whose desktop picture is made by the time the window has
// loaded: the window still shows and draws first, the onboarding keeps a
// picture of it and covers it, and the window draws nothing more until it
// comes back at the onboarding's end. Shown beneath the playing onboarding
// for that picture, its frame held the application, and a key with it.
TEST_F(Window, TheFirstLaunchDrawsTheWindowBeforeTheOnboardingAndNotWhileItPlays)
{
    DesktopPicture::setMaker([](QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        return picture;
    });
    const auto restore = qScopeGuard([] { DesktopPicture::setMaker({}); });
    const QFuture<DesktopPicture::Picture> picture =
        DesktopPicture::forScreen(QGuiApplication::primaryScreen()->geometry().size());
    ASSERT_TRUE(waitUntil([&] { return picture.isFinished(); }));
    EsfreloApp::prepareAppearance();
    app = std::make_unique<EsfreloApp>(QStringList{"varrelo"});
    ASSERT_TRUE(app->openWindow());
    QSignalSpy frames(app->window(), &QQuickWindow::frameSwapped);
    ASSERT_TRUE(Onboarding::atual());
    EXPECT_EQ(Onboarding::atual()->janela(), nullptr);
    EXPECT_TRUE(app->window()->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        Onboarding *o = Onboarding::atual();
        return o && o->janela() && o->janela()->isExposed() && !app->window()->isVisible();
    }));
    EXPECT_FALSE(Onboarding::atual()->principalPicture().isEmpty());
    const int drawn = int(frames.count());
    EXPECT_GE(drawn, 1);
    QSignalSpy played(Onboarding::atual()->janela(), &QQuickWindow::frameSwapped);
    ASSERT_TRUE(waitUntil([&] { return played.count() >= 5; }, std::chrono::seconds(40)));
    EXPECT_EQ(frames.count(), drawn) << "the main window drew while the onboarding played";

    Onboarding::atual()->terminar(false);
    EXPECT_TRUE(waitUntil([] { return Onboarding::atual() == nullptr; }));
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return frames.count() > drawn; }));
}

TEST_F(Window, DemoPermissaoShowsItsCard)
{
    open({"--demo-permissao", "apps"});
    ASSERT_TRUE(waitUntil([&] { return item("permissionTitle") != nullptr; }));
    EXPECT_TRUE(item("permissionTitle")->property("text").toString().startsWith(Words::local("O macOS segurou o Exemplo")));
    click(item("permissionDecline"));
    EXPECT_FALSE(Permissoes::shared().pedido().has_value());
    EXPECT_TRUE(waitUntil([&] { return item("permissionTitle") == nullptr; }));
}

// This desktop grants the permission at once; the demo plays it denied, so
// its guide stays on screen past the watch's ticks until "Voltar".
TEST_F(Window, DemoPermissaoFinderNegadoBringsTheGuideThatStays)
{
    open({"--demo-permissao", "finder-negado"});
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *primary = item("permissionPrimary");
        return primary && primary->isVisible() && primary->opacity() == 1;
    }));
    click(item("permissionPrimary"));
    ASSERT_TRUE(waitUntil([] { return GuiaAjustes::shared().painel() != nullptr; }));
    GuiaAjustes::Panel *shown = GuiaAjustes::shared().painel();
    auto *panel = dynamic_cast<QQuickWindow *>(shown);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(3 * Permissoes::vigiaIntervalMs);
    ASSERT_EQ(GuiaAjustes::shared().painel(), shown);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Permissoes::shared().waiting());

    QQuickItem *back = findItem(panel->contentItem(), QStringLiteral("guideBack"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, {},
                      back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint());
    EXPECT_TRUE(waitUntil([] { return GuiaAjustes::shared().painel() == nullptr; }));
    EXPECT_FALSE(Permissoes::shared().waiting());
}

TEST_F(Window, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        for (const char *module : kModules) {
            open({"--abrir", module});
            ASSERT_TRUE(shots.save(app->window(), ShotFolder::themed(module, dark),
                                   [&] { return pageShown() && diskBarFilled(); }));
            app.reset();
        }
    }
    Theme::shared().setEscuro(false);
}
