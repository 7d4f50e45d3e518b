/*
 * Loads two disk cards into a real window from inline QML, one whose reader returns figures and
 * one whose reader returns undefined, then inspects the gauge object each card exposes. Fonts, the
 * import path and the image provider are set up before the QML loads.
 */
#include "Fonts.h"
#include "FindItem.h"
#include "SymbolImageProvider.h"
#include "TempHome.h"
#include "VarreloPlugins.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The side panel's disk card in a window of its own, fed by a reader the
// test chooses.
TEST(SidebarDisk, ShowsTheReadingOrAnEllipsis)
{
    TempHome home;
    Fonts::registerAll();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine takes ownership of the provider, so nothing here deletes it.
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.loadData(R"(
        import QtQuick
        import Varrelo.App
        Window {
            width: 400; height: 300; visible: true
            SidebarDisk { objectName: "ok"; width: 222; read: () => ({ total: 1000000000000, free: 50000000000 }) }
            SidebarDisk { objectName: "failure"; y: 100; width: 222; read: () => undefined }
        })");
    // QML that fails to load leaves no root object, and first() below needs one.
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem *okItem = findItem(window->contentItem(), QStringLiteral("ok"));
    QQuickItem *failedItem = findItem(window->contentItem(), QStringLiteral("failure"));

    QObject *ok = okItem->property("gauge").value<QObject *>();
    // Units are decimal: 50000000000 bytes read as 50 GB. That is 5% of the total, which counts as
    // nearly full.
    EXPECT_EQ(ok->property("text").toString(), "50 GB livres");
    EXPECT_TRUE(ok->property("nearlyFull").toBool());
    QObject *failed = failedItem->property("gauge").value<QObject *>();
    EXPECT_EQ(failed->property("text").toString(), "…");
    EXPECT_EQ(failed->property("fraction").toReal(), 0.0);
    // Hidden, the loop stops.
    okItem->setVisible(false);
    EXPECT_FALSE(ok->property("active").toBool());
}
