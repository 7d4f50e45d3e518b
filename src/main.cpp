#include "EsfreloApp.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Varrelo_AppPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_EstiloPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_RemovalPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_CleaningPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_UninstallerPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_DiskSpacePlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_StartupPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_MonitorPlugin)
Q_IMPORT_QML_PLUGIN(Varrelo_IPhonePlugin)

int main(int argc, char *argv[])
{
    QGuiApplication qapp(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Varrelo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Varrelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("varrelo"));

    EsfreloApp app(QGuiApplication::arguments());
    EsfreloApp::prepararAparencia();
    if (!app.abrirJanela())
        return 1;
    return QGuiApplication::exec();
}
