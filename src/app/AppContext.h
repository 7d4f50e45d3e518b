#pragma once

#include "ActivityFeed.h"
#include "CleanupModel.h"
#include "DuplicatesModel.h"
#include "IPhoneModel.h"
#include "LargeFilesModel.h"
#include "LaunchItemsModel.h"
#include "MonitorModel.h"
#include "RastrosModel.h"
#include "RootController.h"
#include "StorageModel.h"
#include "TrashBinModel.h"
#include "UninstallerModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ActivityDisplay;

// The application context: the ten module models, made once, in the order
// of the members below, and kept for the life of the window, with the root
// view's controller and the activity feed that watches the models for it. The root view gets
// this one object and reads the models through its properties; views never
// make a model nor own one.
class AppContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(AppContext)

    Q_PROPERTY(RootController *root READ root CONSTANT)
    Q_PROPERTY(CleanupModel *cleanup READ cleanup CONSTANT)
    Q_PROPERTY(RastrosModel *rastros READ rastros CONSTANT)
    Q_PROPERTY(StorageModel *storage READ storage CONSTANT)
    Q_PROPERTY(UninstallerModel *uninstaller READ uninstaller CONSTANT)
    Q_PROPERTY(DuplicatesModel *duplicates READ duplicates CONSTANT)
    Q_PROPERTY(LargeFilesModel *largeFiles READ largeFiles CONSTANT)
    Q_PROPERTY(LaunchItemsModel *launchItems READ launchItems CONSTANT)
    Q_PROPERTY(TrashBinModel *trashBin READ trashBin CONSTANT)
    Q_PROPERTY(MonitorModel *monitor READ monitor CONSTANT)
    Q_PROPERTY(IPhoneModel *iphone READ iphone CONSTANT)
    // The launch arguments, for the views that read them (the onboarding).
    Q_PROPERTY(QStringList arguments READ arguments CONSTANT)

public:
    // `arguments` are the launch arguments; `island` hears of every activity.
    AppContext(const QStringList &arguments, ActivityDisplay &island, QObject *parent = nullptr);

    CleanupModel *cleanup() { return &m_cleanup; }
    RastrosModel *rastros() { return &m_rastros; }
    StorageModel *storage() { return &m_storage; }
    UninstallerModel *uninstaller() { return &m_uninstaller; }
    DuplicatesModel *duplicates() { return &m_duplicates; }
    LargeFilesModel *largeFiles() { return &m_largeFiles; }
    LaunchItemsModel *launchItems() { return &m_launchItems; }
    TrashBinModel *trashBin() { return &m_trashBin; }
    MonitorModel *monitor() { return &m_monitor; }
    IPhoneModel *iphone() { return &m_iphone; }
    RootController *root() { return &m_root; }
    QStringList arguments() const { return m_arguments; }
    ActivityFeed *feed() { return &m_feed; }

private:
    // Members are made in this order and destroyed in the reverse one: the
    // feed goes before the models it reads.
    QStringList m_arguments;
    CleanupModel m_cleanup;
    RastrosModel m_rastros;
    StorageModel m_storage;
    UninstallerModel m_uninstaller;
    DuplicatesModel m_duplicates;
    LargeFilesModel m_largeFiles;
    LaunchItemsModel m_launchItems;
    TrashBinModel m_trashBin;
    MonitorModel m_monitor;
    IPhoneModel m_iphone;
    RootController m_root;
    ActivityFeed m_feed;
};
