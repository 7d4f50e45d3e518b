#include "EsfreloApp.h"

#include "AppContext.h"
#include "ApplicationIcon.h"
#include "DesktopPicture.h"
#include "Fonts.h"
#include "FreedesktopTrash.h"
#include "FramePacer.h"
#include "GuiaAjustes.h"
#include "GuiaAjustesWindow.h"
#include "IlhaController.h"
#include "IlhaWindow.h"
#include "Onboarding.h"
#include "Permissoes.h"
#include "RenderCaches.h"
#include "SingleInstance.h"
#include "SymbolImageProvider.h"
#include "VistaMascote.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Varrelo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Varrelo"));
}

} // namespace

int EsfreloApp::main(int &argc, char **argv, const SelfChecks::Table &checks)
{
    // As their bytes: a name that is not text is looked for as itself.
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    if (const auto choice = SelfChecks::choose(arguments)) {
        // No GUI application: a check runs where no display is reachable.
        QCoreApplication core(argc, argv);
        nameApplication();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
            return 1;
        return SelfChecks::run(*choice, checks, out);
    }

    // The GL stack reads where its caches go as it loads; the toolkit's
    // own are named after the application.
    nameApplication();
    RenderCaches::place();
    QGuiApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("varrelo"));
    QGuiApplication::setWindowIcon(ApplicationIcon::icon());

    // A second start brings the first window forward instead of opening
    // another. One that cannot tell whether another runs opens nothing: it
    // would sweep the Trash journal under the other's moves. Either way a
    // start that opens nothing says why on the screen.
    SingleInstance instance;
    switch (instance.start()) {
    case SingleInstance::Start::First: break;
    case SingleInstance::Start::Woken: return 0;
    case SingleInstance::Start::Unheard:
        return tellNotOpened(QStringLiteral("O Varrelo já está aberto"), instance.problem(), 0);
    case SingleInstance::Start::Unknown:
        return tellNotOpened(QStringLiteral("O Varrelo não abriu"),
                             instance.problem()
                                 + QStringLiteral("\n\nSem saber se outra janela dele está aberta, ele não abre: as "
                                                  "duas mexeriam nos mesmos arquivos."),
                             1);
    }
    // What a run killed in the middle of a move left reserved goes before
    // anything else moves, without holding up the window.
    FreedesktopTrash::startSweep();

    EsfreloApp app(QGuiApplication::arguments());
    QObject::connect(&instance, &SingleInstance::woken, &app, &EsfreloApp::raiseWindow);
    prepareAppearance();
    if (!app.openWindow())
        return 1;
    return QGuiApplication::exec();
}

int EsfreloApp::tellNotOpened(const QString &heading, const QString &reason, int status)
{
    qWarning("%s: %s", qPrintable(heading), qPrintable(reason));
    prepareAppearance();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    engine.setInitialProperties({{QStringLiteral("heading"), heading}, {QStringLiteral("reason"), reason}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/App/StartProblem.qml")));
    if (engine.rootObjects().isEmpty())
        return status;
    QGuiApplication::exec();
    return status;
}

EsfreloApp::EsfreloApp(const QStringList &arguments, QObject *parent) : QObject(parent), m_arguments(arguments)
{
    // "--demo-comer", "--demo-triste" and "--demo-carregando" reach every mascot.
    VistaMascote::useArguments(arguments);
}

EsfreloApp::~EsfreloApp()
{
    // The island's panel lives in this engine; the windows go before the
    // models they show.
    if (m_engine) {
        IlhaController::shared().install({});
        GuiaAjustes::shared().closePanel();
        GuiaAjustes::shared().install({});
        Permissoes::shared().setBringToFront({});
    }
    m_engine.reset();
    // Rows a list let go of wait for deletion as children of the application
    // object; deleted there, after the GUI is gone, their text would ask for
    // fonts that no longer exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EsfreloApp::prepareAppearance()
{
    Fonts::registerAll();
    QQuickStyle::setStyle(QStringLiteral("Varrelo.Style"));
}

bool EsfreloApp::openWindow()
{
    if (m_engine)
        return window() != nullptr;
    // The feed listens before any page does, so the page area knows of a
    // change of kind when the pages redraw for it.
    m_context = std::make_unique<AppContext>(m_arguments, IlhaController::shared());

    // When the onboarding opens at launch, its desktop picture is read while
    // the window loads; the window shows, and the onboarding opens over it
    // once that picture and one of the window are made.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool onboarding = screen && Onboarding::precisa(m_arguments, QDateTime::currentMSecsSinceEpoch() / 1000.0);
    QVariantMap initial{{QStringLiteral("context"), QVariant::fromValue(m_context.get())}};
    // No larger than the screen's available area, whatever its size and scale.
    const WindowPlacement place = WindowPlacement::on(screen ? screen->availableGeometry() : QRect());
    initial.insert(QStringLiteral("width"), place.size.width());
    initial.insert(QStringLiteral("height"), place.size.height());
    initial.insert(QStringLiteral("minimumWidth"), place.minimum.width());
    initial.insert(QStringLiteral("minimumHeight"), place.minimum.height());
    initial.insert(QStringLiteral("layoutMinimum"), WindowPlacement::layoutMinimum);
    if (onboarding) {
        DesktopPicture::forScreen(screen->geometry().size());
        initial.insert(QStringLiteral("visible"), false);
    }

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    m_engine->setInitialProperties(initial);
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/App/Main.qml")));
    if (!window())
        return false;
    if (onboarding)
        window()->show();
    if (FramePacer::wanted())
        new FramePacer(window(), FramePacer::softwareRate);
    prepareIsland();
    preparePermissions();
    // The island's panel is made and drawn once just after the window's
    // first frame, so that the first scan does not wait for it.
    connect(window(), &QQuickWindow::frameSwapped, this, [] { IlhaController::shared().prepare(); },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));

    // First appearance.
    if (m_arguments.contains(QStringLiteral("--demo-analise")))
        m_context->cleanup()->scan();
    Permissoes::shared().demo(m_arguments);
    return true;
}

QQuickWindow *EsfreloApp::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

void EsfreloApp::prepareIsland()
{
    IlhaEnvironment env;
    // Wayland lets no client place a window or keep it above the others, and
    // a panel the compositor places anywhere could take the focus: there the
    // island stays off (under XWayland, the xcb platform, it works).
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        IlhaController::shared().install(std::move(env));
        return;
    }
    // These screens have no camera notch: no strips beside one, no top inset.
    const auto toScreen = [](const QScreen *s) { return IlhaScreen{s->geometry(), 0, std::nullopt, std::nullopt}; };
    env.screens = [toScreen] {
        QList<IlhaScreen> screens;
        for (const QScreen *s : QGuiApplication::screens())
            screens.append(toScreen(s));
        return screens;
    };
    env.mainScreen = [toScreen]() -> std::optional<IlhaScreen> {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? std::optional(toScreen(s)) : std::nullopt;
    };
    env.pointer = [] { return QCursor::pos(); };
    QQmlEngine *engine = m_engine.get();
    QWindow *mainWindow = window();
    env.makePanel = [engine, mainWindow](IlhaController *c) -> std::unique_ptr<IlhaPanel> {
        return std::make_unique<IlhaWindow>(engine, c, mainWindow);
    };
    env.raiseApp = [this] { raiseWindow(); };
    IlhaController::shared().install(std::move(env));
}

void EsfreloApp::preparePermissions()
{
    // The guide's panels are built in this engine; the broker brings this
    // window back when the user is done in the settings.
    QQmlEngine *engine = m_engine.get();
    QWindow *mainWindow = window();
    GuiaAjustes::Environment guide;
    guide.makePanel = [engine, mainWindow](const GuiaAjustes::Conteudo &content, QRect frame) {
        return std::unique_ptr<GuiaAjustes::Panel>(
            std::make_unique<GuiaAjustesWindow>(engine, content, frame, mainWindow));
    };
    GuiaAjustes::shared().install(std::move(guide));
    Permissoes::shared().setBringToFront([this] { raiseWindow(); });
}

void EsfreloApp::raiseWindow()
{
    QQuickWindow *w = window();
    if (!w)
        return;
    if (w->windowState() & Qt::WindowMinimized)
        w->showNormal();
    w->show();
    w->raise();
    w->requestActivate();
}
