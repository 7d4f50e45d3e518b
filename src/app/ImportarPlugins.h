#pragma once

// The QML modules are static libraries: an executable that loads the window
// includes this once to pull every module's plugin in.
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
Q_IMPORT_QML_PLUGIN(Varrelo_MascotePlugin)
