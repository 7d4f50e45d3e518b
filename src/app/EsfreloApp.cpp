#include "EsfreloApp.h"

#include "CleanupModel.h"
#include "DuplicatesModel.h"
#include "Fonts.h"
#include "IPhoneModel.h"
#include "LargeFilesModel.h"
#include "LaunchItemsModel.h"
#include "MonitorModel.h"
#include "RastrosModel.h"
#include "RootController.h"
#include "SimboloProvider.h"
#include "StorageModel.h"
#include "Trash.h"
#include "TrashBinModel.h"
#include "UninstallerModel.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

EsfreloApp::EsfreloApp(const QStringList &arguments, QObject *parent) : QObject(parent), m_arguments(arguments) {}

EsfreloApp::~EsfreloApp()
{
    // The window goes before the models it shows.
    m_engine.reset();
}

void EsfreloApp::prepararAparencia()
{
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Estilo"));
}

void EsfreloApp::criarModelos()
{
    // Made once, in this order, and kept for the life of the process.
    m_cleanup = std::make_unique<CleanupModel>();
    m_rastros = std::make_unique<RastrosModel>();
    m_storage = std::make_unique<StorageModel>();
    m_uninstaller = std::make_unique<UninstallerModel>();
    m_duplicates = std::make_unique<DuplicatesModel>();
    m_largeFiles = std::make_unique<LargeFilesModel>();
    m_launchItems = std::make_unique<LaunchItemsModel>();
    m_trashBin = std::make_unique<TrashBinModel>();
    m_monitor = std::make_unique<MonitorModel>();
    m_iphone = std::make_unique<IPhoneModel>();
    m_iphone->loadCache();
}

bool EsfreloApp::abrirJanela()
{
    if (m_engine)
        return janela() != nullptr;
    criarModelos();
    m_root = std::make_unique<RootController>(m_arguments, Trash::hasFullDiskAccess());

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QStringLiteral("simbolo"), new SimboloProvider);
    m_engine->setInitialProperties({
        {QStringLiteral("raiz"), QVariant::fromValue(m_root.get())},
        {QStringLiteral("cleanup"), QVariant::fromValue(m_cleanup.get())},
        {QStringLiteral("rastros"), QVariant::fromValue(m_rastros.get())},
        {QStringLiteral("storage"), QVariant::fromValue(m_storage.get())},
        {QStringLiteral("uninstaller"), QVariant::fromValue(m_uninstaller.get())},
        {QStringLiteral("duplicates"), QVariant::fromValue(m_duplicates.get())},
        {QStringLiteral("largeFiles"), QVariant::fromValue(m_largeFiles.get())},
        {QStringLiteral("launchItems"), QVariant::fromValue(m_launchItems.get())},
        {QStringLiteral("trashBin"), QVariant::fromValue(m_trashBin.get())},
        {QStringLiteral("monitor"), QVariant::fromValue(m_monitor.get())},
        {QStringLiteral("iphone"), QVariant::fromValue(m_iphone.get())},
    });
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/App/Main.qml")));
    if (!janela())
        return false;

    // First appearance.
    if (m_arguments.contains(QStringLiteral("--demo-analise")))
        m_cleanup->scan();
    return true;
}

QQuickWindow *EsfreloApp::janela() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}
