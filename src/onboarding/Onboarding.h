#pragma once

#include "EstadoOnboarding.h"
#include "OnboardingScene.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QRect>
#include <QSharedPointer>
#include <QUrl>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// Whether the disk can be read whole. Linux has no such guard, so the
// probe answers true; the demonstration path and tests put their own in.
namespace Acesso {

bool total();
void setProbe(std::function<bool()> probe);
// Whether the home's Library/Safari can be listed: the folder the system
// guards, so listing it tells whether full disk access was granted.
bool listsSafari();

} // namespace Acesso

// The first-run onboarding: decides whether it is due, covers the screen
// with its window over the hidden main window, routes the keys and the
// state's callbacks, watches for full disk access and hands back to the
// main window once, telling it whether the user asked for a scan.
class Onboarding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the root view")
    Q_DISABLE_COPY_MOVE(Onboarding)

    // True once the end has begun.
    Q_PROPERTY(bool terminando READ terminando NOTIFY terminandoChanged)
    // True once the end has begun: the backdrop and overlay fade out over
    // the main window's picture while the mascot flies home.
    Q_PROPERTY(bool handingBack READ handingBack NOTIFY handingBackChanged)
    // The main window's first frame, where it lies in this window, and the
    // colour it clears to (not part of the picture).
    Q_PROPERTY(QUrl principalPicture READ principalPicture NOTIFY principalPictureChanged)
    Q_PROPERTY(QRect principalArea READ principalArea NOTIFY handingBackChanged)
    Q_PROPERTY(QColor principalColor READ principalColor NOTIFY handingBackChanged)
    // The end sends the mascot to the side panel: the scene stays while it
    // flies; any other end fades it with the backdrop.
    Q_PROPERTY(bool flyingHome READ flyingHome NOTIFY handingBackChanged)

public:
    using Done = std::function<void(bool escanear)>;

    struct Options {
        QStringList arguments;
        // Seconds since 1970; the system clock when empty.
        std::function<double()> agora;
        // The screen to cover; the main window's, else the primary one.
        QScreen *screen = nullptr;
        // No window at all: the scene runs, the timers run, nothing is shown.
        bool headless = false;
    };

    static constexpr auto argument = "--onboarding";
    static constexpr auto testArgument = "--onboarding-teste";
    // Not a documented argument: the permission step asks for access, judged
    // by listsSafari(), which a Linux home fails, so the step waits.
    static constexpr auto noAccessArgument = "--onboarding-sem-acesso";

    // How long the close waits, once its fade is over, for the main window
    // to have drawn beneath: seconds on a loaded machine whose software
    // rasteriser compiles its shaders. Past it the onboarding's window goes.
    static constexpr int principalWaitMs = 10000;

    static bool precisa(const QStringList &arguments, double agora);
    static Onboarding *atual();

    Onboarding(QQuickWindow *principal, Done aoTerminar, Options options, QObject *parent = nullptr);
    ~Onboarding() override;

    void abrir();
    void terminar(bool escanear);
    void abrirAjustes();
    void vigiar();
    // A key press in the onboarding window (Qt::Key).
    Q_INVOKABLE void pressKey(int key);

    bool terminando() const { return m_terminando; }
    bool handingBack() const { return m_handingBack; }
    QUrl principalPicture() const;
    QRect principalArea() const { return m_principalArea; }
    QColor principalColor() const { return m_principal ? m_principal->color() : QColor(Qt::transparent); }
    bool flyingHome() const { return m_flyingHome; }
    EstadoOnboarding *estado() { return &m_estado; }
    OnboardingScene *variz() { return m_variz.get(); }
    QQuickWindow *janela() { return m_janela; }
    bool watching() const { return m_vigia.isActive(); }

signals:
    void terminandoChanged();
    void handingBackChanged();
    void principalPictureChanged();

protected:
    // Every key pressed in the onboarding window, whatever item has focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrar();
    void showPointer(bool shown);
    void showBeneath();
    void uncover();
    void principalDrew();
    void takePicture();
    void handBack(bool escanear, bool onPermissionStep);
    void close();
    // Closes once a frame of its window on screen shows the fade over and,
    // where the main window lies, that window's picture when one is coming.
    void closeAfterHandOverFrame();
    void finish();

    QPointer<QQuickWindow> m_principal;
    Done m_aoTerminar;
    Options m_options;
    EstadoOnboarding m_estado;
    std::unique_ptr<OnboardingScene> m_variz;
    QPointer<QQuickWindow> m_janela;
    QTimer m_vigia;
    // The main window's picture, taken before the onboarding covers it.
    QSharedPointer<QQuickItemGrabResult> m_picture;
    bool m_pictureReady = false;
    // The picture was asked for and its result is not in yet.
    bool m_picturePending = false;
    QMetaObject::Connection m_handOverSynced;
    QMetaObject::Connection m_handOverSwapped;
    QMetaObject::Connection m_principalFrames;
    QMetaObject::Connection m_fadeBegun;
    // The main window has drawn since it last showed.
    bool m_principalDrawn = false;
    // The fade is over and the close waits for the main window to draw.
    bool m_closeDue = false;
    QTimer m_principalWait;
    bool m_escanear = false;
    QPointer<QPropertyAnimation> m_principalFade;
    QRect m_principalArea;
    bool m_pedido = false;
    bool m_escondeuApps = false;
    bool m_terminando = false;
    bool m_handingBack = false;
    bool m_flyingHome = false;
    bool m_pointerHidden = false;
};

// The root view's hook: when its window is known and the onboarding is due,
// opens one over it; `finished` says whether the user asked for a scan.
class OnboardingHook : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(OnboardingHook)
    // The application's launch arguments.
    Q_PROPERTY(QStringList arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)

public:
    explicit OnboardingHook(QQuickItem *parent = nullptr);
    QStringList arguments() const { return m_arguments; }
    void setArguments(const QStringList &arguments);

signals:
    void finished(bool escanear);
    void argumentsChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void check();

    QStringList m_arguments;
    bool m_complete = false;
};
