#include "EsfreloApp.h"
#include "VarreloPlugins.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication qapp(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Varrelo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Varrelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("varrelo"));

    EsfreloApp app(QGuiApplication::arguments());
    EsfreloApp::prepareAppearance();
    if (!app.openWindow())
        return 1;
    return QGuiApplication::exec();
}
