#include "Onboarding.h"

#include "DesktopPicture.h"
#include "FirstFrame.h"
#include "GuiaAjustes.h"

#include "Locations.h"
#include "Settings.h"
#include "WindowBlending.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QUrl>

#include <utility>

namespace Acesso {

namespace {

std::function<bool()> &probe()
{
    static std::function<bool()> p = [] { return true; };
    return p;
}

} // namespace

bool total()
{
    return probe()();
}

void setProbe(std::function<bool()> p)
{
    probe() = p ? std::move(p) : [] { return true; };
}

bool listsSafari()
{
    const QFileInfo info(Locations::home() + QStringLiteral("/Library/Safari"));
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace Acesso

namespace {

Onboarding *g_current = nullptr;

double secondsNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

double accessAskedAt()
{
    return Settings::value(Settings::pediuAcessoEm).toDouble();
}

void forgetAccessAsk()
{
    Settings::remove(Settings::pediuAcessoEm);
}

} // namespace

bool Onboarding::precisa(const QStringList &arguments, double agora)
{
    if (arguments.contains(QLatin1String(argument)))
        return true;
    const double asked = accessAskedAt();
    if (asked > 0 && agora - asked < 900)
        return true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(QLatin1String("--")))
            return false;
    }
    return !Settings::boolValue(Settings::onboardingVisto);
}

Onboarding *Onboarding::atual()
{
    return g_current;
}

Onboarding::Onboarding(QQuickWindow *principal, Done aoTerminar, Options options, QObject *parent)
    : QObject(parent),
      m_principal(principal),
      m_aoTerminar(std::move(aoTerminar)),
      m_options(std::move(options))
{
    if (!m_options.agora)
        m_options.agora = secondsNow;
    g_current = this;
    // Until its own window takes the keys, Escape in the main window ends it.
    if (m_principal)
        m_principal->installEventFilter(this);
    m_vigia.setInterval(1000);
    m_principalWait.setSingleShot(true);
    m_principalWait.setInterval(principalWaitMs);
    connect(&m_principalWait, &QTimer::timeout, this, &Onboarding::close);
    connect(&m_vigia, &QTimer::timeout, this, [this] {
        if (!Acesso::total())
            return;
        m_vigia.stop();
        forgetAccessAsk();
        GuiaAjustes::shared().closePanel();
        if (m_janela) {
            m_janela->show();
            m_janela->raise();
            m_janela->requestActivate();
        }
        m_estado.grantAccess();
    });
}

Onboarding::~Onboarding()
{
    showPointer(true);
    if (m_janela)
        delete m_janela;
    if (g_current == this)
        g_current = nullptr;
}

void Onboarding::showPointer(bool shown)
{
    // The scene hides and shows the pointer more than once; keep the
    // override stack balanced.
    if (shown == !m_pointerHidden || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (shown)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_pointerHidden = !shown;
}

void Onboarding::abrir()
{
    // Asked for by the main window's first frame: it opens once.
    if (m_pedido)
        return;
    m_pedido = true;
    // What only decorates it waits until the main window shows again at the
    // end, so the picture is of its page alone.
    if (m_principal)
        FirstFrame::setUnseen(m_principal, true);
    if (m_principal && m_principal->isVisible() && !m_options.headless)
        takePicture();
    mostrar();
}

void Onboarding::mostrar()
{
    // Ended before it showed: the desktop picture it waited for is of no use.
    // Opened once, when both its desktop picture and the main window's are in.
    if (m_terminando || m_variz || m_picturePending)
        return;
    QScreen *screen = m_options.screen;
    if (!screen && m_principal)
        screen = m_principal->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !m_options.headless) {
        // Nothing to cover: the onboarding ends before it starts.
        QTimer::singleShot(0, this, &Onboarding::finish);
        return;
    }
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1440, 900);
    // The window opens once the desktop picture it tears is made, on a
    // worker; meanwhile the main window stays as it is.
    if (!m_options.headless && !DesktopPicture::forScreen(geometry.size()).isFinished()) {
        DesktopPicture::whenReady(geometry.size(), this, [this](const DesktopPicture::Picture &) { mostrar(); });
        return;
    }

    Variz::Environment env;
    env.cursor = [geometry] { return QPointF(QCursor::pos() - geometry.topLeft()); };
    env.showPointer = [this](bool shown) { showPointer(shown); };
    env.piloto = m_options.arguments.contains(QLatin1String(testArgument));
    env.seed = uint(QDateTime::currentMSecsSinceEpoch());
    if (qEnvironmentVariableIsSet("VARIZ_FPS")) {
        static QTextStream err(stderr);
        env.fps = &err;
    }
    m_variz = std::make_unique<OnboardingScene>(float(geometry.width()), float(geometry.height()), &m_estado,
                                                std::move(env));

    m_estado.setCallbacks({
        [this] { m_variz->logic().pedidoJogar = true; },
        [this] {
            m_variz->logic().pedidoPermissao = true;
            vigiar();
        },
        [this] { m_variz->comecar(); },
        [this] { terminar(false); },
        [this] { abrirAjustes(); },
        [this] { terminar(true); },
    });

    if (!m_options.headless) {
        QQmlEngine *engine = m_principal ? qmlEngine(m_principal) : nullptr;
        if (engine) {
            QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/Onboarding/OnboardingWindow.qml")));
            QObject *made = component.createWithInitialProperties(
                {{QStringLiteral("controller"), QVariant::fromValue(this)},
                 {QStringLiteral("estado"), QVariant::fromValue(&m_estado)},
                 {QStringLiteral("scene"), QVariant::fromValue(m_variz.get())}});
            m_janela = qobject_cast<QQuickWindow *>(made);
            if (!m_janela) {
                qWarning() << "Onboarding: the window did not load" << component.errors();
                delete made;
            }
        }
        if (m_janela) {
            m_janela->installEventFilter(this);
            m_janela->setScreen(screen);
            m_janela->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            m_janela->setGeometry(geometry);
            m_janela->showFullScreen();
            m_janela->requestActivate();
        }
    }
    // The main window goes once this window has drawn over it: gone
    // before, the screen would be black meanwhile.
    const auto hidePrincipal = [this] {
        if (!m_principal || m_terminando)
            return;
        m_principal->setOpacity(0);
        m_principal->hide();
    };
    if (m_janela)
        connect(m_janela, &QQuickWindow::frameSwapped, this, hidePrincipal,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    else
        hidePrincipal();

    const double asked = accessAskedAt();
    if (asked > 0 && m_options.agora() - asked < 900) {
        forgetAccessAsk();
        m_variz->comecarNaPermissao();
        vigiar();
        return;
    }
    // Hiding the other applications has no counterpart here; the flag only
    // records that this step was reached.
    m_escondeuApps = true;
    QTimer::singleShot(500, this, [this] {
        if (m_janela)
            m_janela->requestActivate();
        m_variz->comecar();
    });
}

void Onboarding::pressKey(int key)
{
    if (!m_variz)
        return;
    Variz &v = m_variz->logic();
    Labirinto::C dir;
    switch (key) {
    case Qt::Key_Escape:
        terminar(false);
        return;
    case Qt::Key_Left:
    case Qt::Key_A: dir = {-1, 0}; break;
    case Qt::Key_Right:
    case Qt::Key_D: dir = {1, 0}; break;
    case Qt::Key_Up:
    case Qt::Key_W: dir = {0, -1}; break;
    case Qt::Key_Down:
    case Qt::Key_S: dir = {0, 1}; break;
    default: return;
    }
    v.querDir = dir;
    if (v.fase == Variz::Fase::labirinto && v.lab.piloto)
        v.pedidoJogar = true;
}

bool Onboarding::eventFilter(QObject *watched, QEvent *event)
{
    // Still getting ready over the main window: Escape there says no.
    if (event->type() == QEvent::KeyPress && watched == m_principal && !m_variz
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        terminar(false);
        return true;
    }
    // The window sends its last events here while it is being destroyed,
    // no longer a QQuickWindow: the pointer is read only for a key, which a
    // window being destroyed never gets.
    if (event->type() == QEvent::KeyPress && watched == m_janela) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return belongs to the overlay's default buttons.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            pressKey(key);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Onboarding::abrirAjustes()
{
    Settings::setValue(Settings::pediuAcessoEm, m_options.agora());
    if (m_janela)
        m_janela->hide();
    GuiaAjustes::shared().mostrar(QStringLiteral("Privacy_AllFiles"), GuiaAjustes::fullDiskAccess(), {}, [self = QPointer(this)] {
        if (!self)
            return;
        forgetAccessAsk();
        if (self->m_janela) {
            self->m_janela->show();
            self->m_janela->raise();
            self->m_janela->requestActivate();
        }
    });
}

void Onboarding::vigiar()
{
    if (Acesso::total()) {
        m_estado.grantAccess();
        return;
    }
    m_vigia.start();
}

void Onboarding::terminar(bool escanear)
{
    if (m_terminando)
        return;
    m_terminando = true;
    emit terminandoChanged();
    m_vigia.stop();
    GuiaAjustes::shared().closePanel();

    Settings::setBool(Settings::onboardingVisto, true);
    forgetAccessAsk();
    const bool onPermissionStep = m_variz && m_variz->logic().fase == Variz::Fase::permissao;
    if (onPermissionStep)
        Settings::setBool(Settings::primeiroUsoDiscoVisto, true);
    showPointer(true);
    m_escondeuApps = false;

    // Nothing of it showed yet: the main window is there as it was.
    if (!m_variz) {
        finish();
        return;
    }
    if (m_principal)
        m_principal->setOpacity(0);
    if (m_janela) {
        m_janela->raise();
        m_janela->requestActivate();
    }
    handBack(escanear, onPermissionStep);
}

void Onboarding::showBeneath()
{
    // What decorates it loads while the fade plays. Lowered first: a window
    // mapped over another is exposed again as that one rises, and an
    // exposed window holds the application until the frame it is drawing is
    // done.
    FirstFrame::setUnseen(m_principal, false);
    if (!m_principalFrames)
        m_principalFrames = connect(m_principal, &QQuickWindow::frameSwapped, this, &Onboarding::principalDrew,
                                    Qt::QueuedConnection);
    if (m_principal->isVisible())
        return;
    m_principal->create();
    m_principal->lower();
    m_principal->show();
}

void Onboarding::principalDrew()
{
    if (!m_principal || !m_principal->isVisible())
        return;
    m_principalDrawn = true;
    if (std::exchange(m_closeDue, false))
        close();
}

void Onboarding::takePicture()
{
    // Taken from the main window on screen, before the onboarding covers
    // it: drawn beneath the playing onboarding, its first frame held the
    // application, and a key with it, for seconds on a loaded machine.
    QQuickItem *content = m_principal->contentItem();
    m_picture = content ? content->grabToImage() : nullptr;
    if (!m_picture)
        return;
    m_picturePending = true;
    connect(m_picture.data(), &QQuickItemGrabResult::ready, this, [this] {
        m_picturePending = false;
        m_pictureReady = !m_picture->image().isNull();
        emit principalPictureChanged();
        mostrar();
    });
}

QUrl Onboarding::principalPicture() const
{
    return m_pictureReady ? m_picture->url() : QUrl();
}

void Onboarding::handBack(bool escanear, bool onPermissionStep)
{
    // Where no compositor blends windows, nothing under the onboarding's
    // window shows through it: the backdrop fades out over the picture the
    // main window drew beneath it, or over its colour while that picture
    // is not taken yet, so the screen is never blank and the fade never
    // waits. Where one does, that picture is what the main window shows.
    m_escanear = escanear;
    m_handingBack = true;
    m_variz->logic().handingBack = true;
    if (m_principal && m_janela) {
        const QRect main = m_principal->geometry(), onb = m_janela->geometry();
        m_principalArea = main.translated(-onb.topLeft());
        if (onPermissionStep)
            m_variz->logic().voo = Variz::Flight{QPointF(m_principalArea.left() + 135, m_principalArea.top() + 106), 96};
    }
    m_flyingHome = onPermissionStep;
    emit handingBackChanged();
    if (m_principal) {
        m_principalFade = new QPropertyAnimation(m_principal, "opacity", this);
        m_principalFade->setDuration(700);
        m_principalFade->setEndValue(1.0);
        m_principalFade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The main window shows beneath, whole, once a frame with the fade
    // begun is synchronised, not before: showing, and drawing what decorates
    // it, it holds the application at its next frame until the one it draws
    // is done, and the fade would not start. The first frame after the key
    // may not have moved the fade yet (the clock read the same millisecond).
    if (m_principal && m_janela && m_janela->isVisible()) {
        m_fadeBegun = connect(m_janela, &QQuickWindow::afterSynchronizing, this, [this] {
            // On the window's render thread, while the application waits
            // for this sync.
            if (m_janela->property("fade").toReal() <= 0)
                return;
            disconnect(m_fadeBegun);
            QMetaObject::invokeMethod(this, &Onboarding::uncover, Qt::QueuedConnection);
        }, Qt::DirectConnection);
    } else {
        uncover();
    }
    QTimer::singleShot(onPermissionStep ? 1100 : 700, this, [this] {
        // The onboarding's window goes once the main window has drawn
        // beneath it, never leaving a window that has not.
        if (m_principal && m_janela) {
            uncover();
            if (!m_principalDrawn) {
                m_closeDue = true;
                m_principalWait.start();
                return;
            }
        }
        close();
    });
}

void Onboarding::uncover()
{
    // Everything of it, its mascots and painting too, draws while the fade
    // plays, so that it is whole when the onboarding's window goes.
    if (m_principal && m_janela)
        showBeneath();
}

void Onboarding::close()
{
    m_closeDue = false;
    m_principalWait.stop();
    // Without a compositor a window's opacity shows nothing: its fade
    // would only keep the main window covered a quarter second longer.
    if (!m_janela || !WindowBlending::blended()) {
        closeAfterHandOverFrame();
        return;
    }
    auto *fade = new QPropertyAnimation(m_janela.data(), "opacity", this);
    fade->setDuration(250);
    fade->setEndValue(0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // By the clock: animations step by frames, and frames come seldom
    // while the main window draws its first ones.
    QTimer::singleShot(250, this, &Onboarding::finish);
}

void Onboarding::closeAfterHandOverFrame()
{
    // Nothing shows the main window where it lies but this window's last
    // frame, which stays on the screen there until the main window draws
    // again: a frame from the middle of the fade would leave the cloth
    // there for as long. The main window's own frames beneath were drawn
    // unseen.
    if (!m_janela || !m_janela->isVisible() || !m_handingBack) {
        finish();
        return;
    }
    if (m_handOverSynced)
        return;
    // Counted on the thread that draws the window: the frame synchronised
    // with all of it is the one whose swap lets it go.
    auto syncs = std::make_shared<int>(0);
    auto due = std::make_shared<int>(0);
    auto swaps = std::make_shared<int>(0);
    m_handOverSynced = connect(m_janela, &QQuickWindow::afterSynchronizing, this, [this, syncs, due] {
        ++*syncs;
        if (*due == 0 && m_janela->property("fade").toReal() >= 1 && !m_picturePending)
            *due = *syncs;
        else if (*due == 0)
            QMetaObject::invokeMethod(m_janela, &QQuickWindow::update, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    m_handOverSwapped = connect(m_janela, &QQuickWindow::frameSwapped, this, [this, syncs, due, swaps] {
        // A frame synchronised before the count began is not counted.
        if (*swaps >= *syncs)
            return;
        if (++*swaps < *due || *due == 0)
            return;
        disconnect(m_handOverSynced);
        disconnect(m_handOverSwapped);
        QMetaObject::invokeMethod(this, &Onboarding::finish, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    m_janela->update();
}

void Onboarding::finish()
{
    if (m_janela) {
        m_janela->hide();
        m_janela->deleteLater();
    }
    if (m_principalFade)
        m_principalFade->stop();
    if (m_principal) {
        m_principal->setOpacity(1);
        m_principal->show();
        m_principal->raise();
        m_principal->requestActivate();
        FirstFrame::setUnseen(m_principal, false);
    }
    const Done done = m_aoTerminar;
    const bool escanear = m_escanear;
    if (g_current == this)
        g_current = nullptr;
    deleteLater();
    if (done)
        done(escanear);
}

OnboardingHook::OnboardingHook(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void OnboardingHook::setArguments(const QStringList &arguments)
{
    if (arguments == m_arguments)
        return;
    m_arguments = arguments;
    emit argumentsChanged();
}

void OnboardingHook::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    check();
}

void OnboardingHook::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window)
        check();
}

void OnboardingHook::check()
{
    QQuickWindow *window = this->window();
    if (!m_complete || !window || m_arguments.isEmpty())
        return;
    if (Onboarding::atual() || !Onboarding::precisa(m_arguments, secondsNow()))
        return;
    if (m_arguments.contains(QLatin1String(Onboarding::noAccessArgument)))
        Acesso::setProbe(Acesso::listsSafari);
    QPointer<OnboardingHook> self(this);
    auto *onboarding = new Onboarding(window, [self](bool escanear) {
        if (self)
            emit self->finished(escanear);
    }, {m_arguments, {}, nullptr, false});
    // The desktop picture is read from now on, off the GUI thread; the
    // onboarding opens after the main window's first frame, so the screen
    // is never left blank while it gets ready. Asked for once that frame is
    // drawn, ahead of what waits for it being on screen: the decorations of
    // the main window, hidden by then, wait until it shows again.
    if (const QScreen *screen = window->screen())
        DesktopPicture::forScreen(screen->geometry().size());
    connect(window, &QQuickWindow::afterRendering, onboarding, &Onboarding::abrir,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}
