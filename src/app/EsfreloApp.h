#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class CleanupModel;
class RastrosModel;
class StorageModel;
class UninstallerModel;
class DuplicatesModel;
class LargeFilesModel;
class LaunchItemsModel;
class TrashBinModel;
class MonitorModel;
class IPhoneModel;
class RootController;
class ActivityFeed;
class QQmlApplicationEngine;
class QQuickWindow;

// The application object: answers the launch arguments, then owns the ten
// module models and the one window whose content is the root view.
class EsfreloApp : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EsfreloApp)

public:
    explicit EsfreloApp(const QStringList &arguments, QObject *parent = nullptr);
    ~EsfreloApp() override;

    // Creates the models in their fixed order and opens the window; false
    // when the window could not be built.
    bool abrirJanela();
    QQuickWindow *janela() const;

    CleanupModel *cleanup() const { return m_cleanup.get(); }
    RastrosModel *rastros() const { return m_rastros.get(); }
    StorageModel *storage() const { return m_storage.get(); }
    UninstallerModel *uninstaller() const { return m_uninstaller.get(); }
    DuplicatesModel *duplicates() const { return m_duplicates.get(); }
    LargeFilesModel *largeFiles() const { return m_largeFiles.get(); }
    LaunchItemsModel *launchItems() const { return m_launchItems.get(); }
    TrashBinModel *trashBin() const { return m_trashBin.get(); }
    MonitorModel *monitor() const { return m_monitor.get(); }
    IPhoneModel *iphone() const { return m_iphone.get(); }
    RootController *root() const { return m_root.get(); }
    ActivityFeed *feed() const { return m_feed.get(); }

    // Settles process-wide look: fonts, controls style, symbol images.
    static void prepararAparencia();

private:
    void criarModelos();
    void prepararIlha();
    // The island's click and "Abrir": the main window comes forward.
    void trazerJanela();

    QStringList m_arguments;
    std::unique_ptr<CleanupModel> m_cleanup;
    std::unique_ptr<RastrosModel> m_rastros;
    std::unique_ptr<StorageModel> m_storage;
    std::unique_ptr<UninstallerModel> m_uninstaller;
    std::unique_ptr<DuplicatesModel> m_duplicates;
    std::unique_ptr<LargeFilesModel> m_largeFiles;
    std::unique_ptr<LaunchItemsModel> m_launchItems;
    std::unique_ptr<TrashBinModel> m_trashBin;
    std::unique_ptr<MonitorModel> m_monitor;
    std::unique_ptr<IPhoneModel> m_iphone;
    std::unique_ptr<RootController> m_root;
    std::unique_ptr<ActivityFeed> m_feed;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
