// Where the scene graph cannot draw 3D, the mascot shows nothing and the
// window around it carries on.
#include "Pointer.h"
#include "FindItem.h"
#include "VistaMascote.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Varrelo_MascotPlugin)

TEST(Without3D, TheMascotDrawsNothingAndKeepsItsFrame)
{
    // The graphics API is chosen for the whole process and has to be set before the first window
    // is created. Qt Quick's software renderer has no 3D support.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(R"(
import QtQuick
import Varrelo.Mascot
Window {
    width: 200; height: 120; visible: true; color: "#FF5000"
    Column {
        Mascote3D { objectName: "mascot"; width: 106; height: 96 }
        Text { objectName: "after"; text: "Varrelo" }
    }
}
)", QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(c.create()));
    ASSERT_TRUE(window) << c.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *v = qobject_cast<VistaMascote *>(findItem(window->contentItem(), "mascot"));
    ASSERT_TRUE(v);
    // A child without an `item` property yields an invalid variant, which also converts to null,
    // so only a loaded scene fails here.
    for (QQuickItem *child : v->childItems())
        EXPECT_FALSE(child->property("item").value<QQuickItem *>());
    // The column puts the text right below the mascot, so y = 96 shows the empty mascot still
    // takes its full height.
    EXPECT_EQ(findItem(window->contentItem(), "after")->y(), 96);
    v->quadro();
    const QImage image = window->grabWindow();
    // (53, 48) is the middle of the 106 by 96 mascot, where the window's own colour shows through.
    EXPECT_EQ(image.pixelColor(53, 48), QColor("#FF5000"));
}
