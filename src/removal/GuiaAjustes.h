#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The small dark panel that floats beside the system settings window and
// tells the user which switch to turn on there. One process-wide instance;
// it holds at most one panel, which lives until one of its buttons is
// pressed or the next mostrar() replaces it.
class GuiaAjustes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(GuiaAjustes)

public:
    // What the panel says.
    struct Conteudo {
        QString titulo;
        QString subtitulo;
        QString rodape;               // empty: no footer
        std::optional<QString> botao; // none: no action button
        bool arrastavel = false;      // the icon can be dragged out
        friend bool operator==(const Conteudo &, const Conteudo &) = default;
    };

    // One panel on the screen.
    class Panel
    {
    public:
        virtual ~Panel() = default;
        virtual QSize size() const = 0;
        // Moves the panel's top left corner, over 0.4 s with ease-out.
        virtual void moveTo(QPoint topLeft) = 0;
    };

    // The screen the panel appears on, in global coordinates.
    struct Screen {
        QRect frame;
        QRect visible;
    };

    // What the guide needs of the desktop. Each part has a default.
    struct Environment {
        // Opens a settings address (default: the desktop's URL opener).
        std::function<void(const QString &address)> openSettings;
        // The system settings window's bounds, top edge measured from the
        // top of the main screen (default: none; this desktop has no such
        // window to find).
        std::function<std::optional<QRect>()> locateSettingsWindow;
        // The main screen (default: the primary screen, when there is one).
        std::function<std::optional<Screen>()> mainScreen;
        // Shows a panel with `conteudo` at `frame`, faded in (default:
        // none, until the application installs its window).
        std::function<std::unique_ptr<Panel>(const Conteudo &conteudo, QRect frame)> makePanel;
    };

    static constexpr QSize panelSize{360, 150};
    static constexpr int attempts = 12;
    static constexpr int attemptIntervalMs = 250;
    static constexpr auto addressPrefix = "x-apple.systempreferences:com.apple.preference.security?";

    static GuiaAjustes &shared();
    static GuiaAjustes *create(QQmlEngine *, QJSEngine *);

    // Replaces every part of the environment that `environment` sets; an
    // empty part restores its default.
    void install(Environment environment);

    // Closes any panel on screen without running its actions, keeps the new
    // actions, opens the settings pane `ajuste`, shows the panel by the right
    // edge of the main screen and starts docking it beside the settings
    // window. Returns at once.
    void mostrar(const QString &ajuste, const Conteudo &conteudo, std::function<void()> aoBotao,
                 std::function<void()> aoVoltar);

    // Opens the settings pane `ajuste` alone, without a panel.
    Q_INVOKABLE void openPane(const QString &ajuste);

    // What the panel says about Full Disk Access.
    static Conteudo fullDiskAccess();
    // Shows the Full Disk Access panel, with no actions of its own: where
    // the settings have no such pane, the panel is what the user sees.
    Q_INVOKABLE void showFullDiskAccess();

    // The panel now on screen, or null.
    Panel *painel() const { return m_painel.get(); }
    // Takes the panel off the screen without running an action.
    void closePanel();
    // Takes the Full Disk Access panel off the screen, when it is the one
    // there, for a screen that showed it and goes away.
    Q_INVOKABLE void closeFullDiskAccess();

    // The panel's buttons: each closes the panel first, then runs its action,
    // so the action may show another panel at once.
    void pressButton();
    void pressBack();

    // Where a panel of `size` first appears: 28 points in from the right of
    // the visible area, centred vertically.
    static QPoint firstPlace(const QRect &visible, QSize size);
    // Where a panel of `size` docks beside a settings window at `window`
    // (top measured from the top of `screen`): 16 points to its right and
    // 70 below its top, or over its right part, 16 points inside, when
    // beside it would pass the visible area's right edge.
    static QPoint dockPosition(const QRect &window, const QRect &screen, const QRect &visible, QSize size);

signals:
    // A panel went off the screen because another mostrar() replaced it.
    void panelReplaced();

private:
    GuiaAjustes();
    void grudar(int tentativas);

    Environment m_environment;
    std::unique_ptr<Panel> m_painel;
    Conteudo m_conteudo;
    std::function<void()> m_aoBotao = [] {};
    std::function<void()> m_aoVoltar = [] {};
};
