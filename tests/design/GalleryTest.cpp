/*
 * Loads the gallery's QML into a new engine for each theme and page, waits for its window and
 * saves pictures of it through ShotFolder. The page with the result panel is caught once mid-burst
 * and then played with by mouse before its settled picture. Theme is shared by all rounds, so it
 * is set before each engine loads and put back at the end.
 */
#include "Fonts.h"
#include "FindItem.h"
#include "ShotFolder.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>


// Renders the component gallery, light and dark, for looking at.
TEST(Gallery, Screenshots)
{
    const ShotFolder shots;
    if (!shots.wanted())
        GTEST_SKIP() << "CAPTURAS not set";
    TempHome home;
    Fonts::registerAll();
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded; later calls
    // have no effect.
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        for (int page = 0; page < 3; ++page) {
            QQmlApplicationEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            // The engine takes ownership of the provider, so each round needs a new one.
            engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
            engine.load(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
            ASSERT_FALSE(engine.rootObjects().isEmpty());
            auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
            window->setProperty("pageIndex", page);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            if (page == 2) {
                // The result panel mid-burst, then everything settled, with
                // the pointer's light and a ripple on the right-hand hills.
                const auto bursting = [&] {
                    // Looked up afresh on each call; while the item is not there, the answer is
                    // simply no.
                    QQuickItem *burst = findItem(window->contentItem(), QStringLiteral("burst"));
                    return burst && burst->property("bursting").toBool();
                };
                ASSERT_TRUE(shots.save(window, ShotFolder::themed("galeria-estouro", dark), bursting, 8));
                QQuickItem *hills = findItem(window->contentItem(), QStringLiteral("right"));
                ASSERT_TRUE(hills);
                // Mouse events take window positions: in hills of 200 by 100 placed at (500, 300),
                // this is (640, 360).
                const QPoint point = hills->mapToScene(QPointF(hills->width() * 0.7, hills->height() * 0.6)).toPoint();
                QTest::mouseMove(window, point - QPoint(40, 0));
                QTest::mouseMove(window, point);
                QTest::mouseClick(window, Qt::LeftButton, {}, point);
            }
            // Entrances done: a second of frames at the least.
            EXPECT_TRUE(shots.save(window, ShotFolder::themed("galeria-" + QString::number(page), dark), {}, 60));
        }
    }
    // The last round leaves the theme dark, and later tests in this program would inherit it.
    Theme::shared().setEscuro(false);
}
