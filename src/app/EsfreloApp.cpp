#include "EsfreloApp.h"

#include "ActivityFeed.h"
#include "CleanupModel.h"
#include "DuplicatesModel.h"
#include "Fonts.h"
#include "IPhoneModel.h"
#include "IlhaController.h"
#include "IlhaWindow.h"
#include "LargeFilesModel.h"
#include "LaunchItemsModel.h"
#include "MonitorModel.h"
#include "RastrosModel.h"
#include "RootController.h"
#include "SymbolImageProvider.h"
#include "StorageModel.h"
#include "Trash.h"
#include "TrashBinModel.h"
#include "UninstallerModel.h"
#include "VistaMascote.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>

EsfreloApp::EsfreloApp(const QStringList &arguments, QObject *parent) : QObject(parent), m_arguments(arguments)
{
    // "--demo-comer", "--demo-triste" and "--demo-carregando" reach every mascot.
    VistaMascote::usarArgumentos(arguments);
}

EsfreloApp::~EsfreloApp()
{
    // The island's panel lives in this engine; the windows go before the
    // models they show.
    if (m_engine)
        IlhaController::shared().install({});
    m_engine.reset();
}

void EsfreloApp::prepararAparencia()
{
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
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
    // The feed listens before any page does, so the page area knows of a
    // change of kind when the pages redraw for it.
    m_feed = std::make_unique<ActivityFeed>(
        ModelosDaAtividade{m_cleanup.get(), m_rastros.get(), m_storage.get(), m_uninstaller.get(),
                           m_duplicates.get(), m_largeFiles.get(), m_launchItems.get(), m_trashBin.get()},
        IlhaController::shared());
    connect(m_feed.get(), &ActivityFeed::atividadeChanged, m_root.get(),
            [this] { m_root->setAtividade(m_feed->atividade()); });
    m_root->setAtividade(m_feed->atividade());

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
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
    prepararIlha();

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

void EsfreloApp::prepararIlha()
{
    IlhaEnvironment ambiente;
    // Wayland lets no client place a window or keep it above the others, and
    // a panel the compositor places anywhere could take the focus: there the
    // island stays off (under XWayland, the xcb platform, it works).
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        IlhaController::shared().install(std::move(ambiente));
        return;
    }
    // These screens have no camera notch: no strips beside one, no top inset.
    const auto tela = [](const QScreen *s) { return IlhaScreen{s->geometry(), 0, std::nullopt, std::nullopt}; };
    ambiente.telas = [tela] {
        QList<IlhaScreen> telas;
        for (const QScreen *s : QGuiApplication::screens())
            telas.append(tela(s));
        return telas;
    };
    ambiente.principal = [tela]() -> std::optional<IlhaScreen> {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? std::optional(tela(s)) : std::nullopt;
    };
    ambiente.ponteiro = [] { return QCursor::pos(); };
    QQmlEngine *engine = m_engine.get();
    QWindow *principal = janela();
    ambiente.criarPainel = [engine, principal](IlhaController *c) -> std::unique_ptr<IlhaPanel> {
        return std::make_unique<IlhaWindow>(engine, c, principal);
    };
    ambiente.trazerApp = [this] { trazerJanela(); };
    IlhaController::shared().install(std::move(ambiente));
}

void EsfreloApp::trazerJanela()
{
    QQuickWindow *w = janela();
    if (!w)
        return;
    if (w->windowState() & Qt::WindowMinimized)
        w->showNormal();
    w->show();
    w->raise();
    w->requestActivate();
}
