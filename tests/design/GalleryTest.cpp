#include "Fonts.h"
#include "FindItem.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "Theme.h"
#include "VarreloPlugins.h"
#include "WaitUntil.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>


// Renders the component gallery, light and dark, for looking at.
TEST(Gallery, Screenshots)
{
    const QString folder = qEnvironmentVariable("CAPTURAS");
    if (folder.isEmpty())
        GTEST_SKIP() << "CAPTURAS not set";
    QDir().mkpath(folder);
    TempHome home;
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
    for (bool dark : {false, true}) {
        Theme::shared().setEscuro(dark);
        for (int page = 0; page < 3; ++page) {
            QQmlApplicationEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
            engine.load(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
            ASSERT_FALSE(engine.rootObjects().isEmpty());
            auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
            window->setProperty("pageIndex", page);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            const QString theme = dark ? QStringLiteral("escuro") : QStringLiteral("claro");
            if (page == 2) {
                // The result panel mid-burst, then everything settled, with
                // the pointer's light and a ripple on the right-hand hills.
                const auto bursting = [&] {
                    QQuickItem *burst = findItem(window->contentItem(), QStringLiteral("burst"));
                    return burst && burst->property("bursting").toBool();
                };
                ASSERT_TRUE(waitUntil(bursting));
                ASSERT_TRUE(waitForFrames(window, 8));
                EXPECT_TRUE(window->grabWindow().save(QStringLiteral("%1/galeria-estouro-%2.png").arg(folder, theme)));
                QQuickItem *hills = findItem(window->contentItem(), QStringLiteral("right"));
                ASSERT_TRUE(hills);
                const QPoint point = hills->mapToScene(QPointF(hills->width() * 0.7, hills->height() * 0.6)).toPoint();
                QTest::mouseMove(window, point - QPoint(40, 0));
                QTest::mouseMove(window, point);
                QTest::mouseClick(window, Qt::LeftButton, {}, point);
            }
            // Entrances done: a second of frames at the least.
            ASSERT_TRUE(waitForFrames(window, 60));
            const QString file = QStringLiteral("%1/galeria-%2-%3.png").arg(folder).arg(page).arg(theme);
            EXPECT_TRUE(window->grabWindow().save(file));
        }
    }
    Theme::shared().setEscuro(false);
}
