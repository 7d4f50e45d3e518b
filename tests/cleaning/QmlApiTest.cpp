#include "CleanupModel.h"
#include "RastrosModel.h"
#include "TempHome.h"
#include "TrashBinModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Varrelo_CleaningPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_RemovalPlugin)

// What the pages will read: the models, their enums and lists, as QML sees
// them.
TEST(QmlApi, PagesReadTheModelsStartingState)
{
    TempHome home;
    CleanupModel cleanup;
    RastrosModel rastros;
    TrashBinModel trash({}, nullptr);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Varrelo.Cleaning
        import Varrelo.Removal
        QtObject {
            required property CleanupModel cleanup
            required property RastrosModel rastros
            required property TrashBinModel trash
            readonly property bool idle: cleanup.phase === CleanupModel.Idle
            readonly property int categories: cleanup.categories.count
            readonly property bool scanned: cleanup.isScanned("userCaches")
            readonly property int caches: cleanup.items("userCaches").count
            readonly property bool parado: rastros.fase === RastrosModel.Parado && rastros.dias === 30
            readonly property bool unmeasured: trash.size === undefined && trash.lastFreed === undefined
        }
    )", QUrl("qrc:/QmlApiTest.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{"cleanup", QVariant::fromValue(&cleanup)}, {"rastros", QVariant::fromValue(&rastros)},
         {"trash", QVariant::fromValue(&trash)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_TRUE(view->property("idle").toBool());
    EXPECT_EQ(view->property("categories").toInt(), 4);
    EXPECT_FALSE(view->property("scanned").toBool());
    EXPECT_EQ(view->property("caches").toInt(), 0);
    EXPECT_TRUE(view->property("parado").toBool());
    EXPECT_TRUE(view->property("unmeasured").toBool());
}
