#pragma once

#include "EstadoOnboarding.h"
#include "OnboardingScene.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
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

    // True once the end has begun: the backdrop and overlay fade out.
    Q_PROPERTY(bool terminando READ terminando NOTIFY terminandoChanged)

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
    EstadoOnboarding *estado() { return &m_estado; }
    OnboardingScene *variz() { return m_variz.get(); }
    QQuickWindow *janela() { return m_janela; }
    bool watching() const { return m_vigia.isActive(); }

signals:
    void terminandoChanged();

protected:
    // Every key pressed in the onboarding window, whatever item has focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrar();
    void showPointer(bool shown);
    void finish(bool escanear);

    QPointer<QQuickWindow> m_principal;
    Done m_aoTerminar;
    Options m_options;
    EstadoOnboarding m_estado;
    std::unique_ptr<OnboardingScene> m_variz;
    QPointer<QQuickWindow> m_janela;
    QTimer m_vigia;
    bool m_pedido = false;
    bool m_escondeuApps = false;
    bool m_terminando = false;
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
