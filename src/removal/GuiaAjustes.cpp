/*
 * Puts up one guide panel and tries to dock it beside the settings window, reaching the desktop
 * through the replaceable functions in m_environment. mostrar() drops the old panel, stores the
 * new actions, opens the pane and places the panel; grudar() then looks for the window,
 * rescheduling itself until both window and screen are found, its tries run out or the panel is
 * gone. With the defaults here no panel is made, so grudar() stops on its first call.
 */
#include "GuiaAjustes.h"

#include "Clock.h"
#include "Words.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

namespace {

GuiaAjustes::Environment defaults()
{
    GuiaAjustes::Environment e;
    // This desktop has no settings pane for these permissions, so no
    // address is opened: the panel alone is shown.
    e.openSettings = [](const QString &) {};
    e.locateSettingsWindow = [] { return std::optional<QRect>(); };
    e.mainScreen = []() -> std::optional<GuiaAjustes::Screen> {
        const QScreen *s = QGuiApplication::primaryScreen();
        if (!s)
            return std::nullopt;
        return GuiaAjustes::Screen{s->geometry(), s->availableGeometry()};
    };
    e.makePanel = [](const GuiaAjustes::Conteudo &, QRect) { return std::unique_ptr<GuiaAjustes::Panel>(); };
    return e;
}

} // namespace

GuiaAjustes::GuiaAjustes() : m_environment(defaults()) {}

GuiaAjustes &GuiaAjustes::shared()
{
    static GuiaAjustes guide;
    return guide;
}

GuiaAjustes *GuiaAjustes::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function-local static, so the QML engine must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void GuiaAjustes::install(Environment environment)
{
    const Environment d = defaults();
    // Calling an empty std::function throws, so each part falls back to a default and can be
    // called unchecked.
    m_environment.openSettings = environment.openSettings ? std::move(environment.openSettings) : d.openSettings;
    m_environment.locateSettingsWindow = environment.locateSettingsWindow
                                             ? std::move(environment.locateSettingsWindow)
                                             : d.locateSettingsWindow;
    m_environment.mainScreen = environment.mainScreen ? std::move(environment.mainScreen) : d.mainScreen;
    m_environment.makePanel = environment.makePanel ? std::move(environment.makePanel) : d.makePanel;
}

void GuiaAjustes::mostrar(const QString &ajuste, const Conteudo &conteudo, std::function<void()> aoBotao,
                          std::function<void()> aoVoltar)
{
    const bool replacing = m_painel != nullptr;
    m_painel.reset();
    m_aoBotao = aoBotao ? std::move(aoBotao) : [] {};
    m_aoVoltar = aoVoltar ? std::move(aoVoltar) : [] {};
    // Emitted between the two panels: the new actions are stored, but painel() is still null for a
    // handler.
    if (replacing)
        emit panelReplaced();

    openPane(ajuste);

    const std::optional<Screen> screen = m_environment.mainScreen();
    if (!screen)
        return;
    m_conteudo = conteudo;
    m_painel = m_environment.makePanel(conteudo, QRect(firstPlace(screen->visible, panelSize), panelSize));
    grudar(attempts);
}

void GuiaAjustes::openPane(const QString &ajuste)
{
    m_environment.openSettings(QString::fromLatin1(addressPrefix) + ajuste);
}

GuiaAjustes::Conteudo GuiaAjustes::fullDiskAccess()
{
    // No list here to drag the icon into.
    return {Words::local(QStringLiteral("Liga a minha chavinha")),
            Words::local(QStringLiteral("Não tô na lista? Me arrasta pra lá.")),
            Words::local(QStringLiteral("Eu percebo sozinho quando liberar.")), std::nullopt, false};
}

void GuiaAjustes::showFullDiskAccess()
{
    mostrar(QStringLiteral("Privacy_AllFiles"), fullDiskAccess(), {}, {});
}

void GuiaAjustes::closePanel()
{
    m_painel.reset();
}

void GuiaAjustes::closeFullDiskAccess()
{
    // Matched by content. m_conteudo outlasts its panel, and resetting an empty m_painel does
    // nothing.
    if (m_conteudo == fullDiskAccess())
        m_painel.reset();
}

void GuiaAjustes::pressButton()
{
    m_painel.reset();
    // A copy: the action may show another panel and replace the stored one.
    const auto action = m_aoBotao;
    action();
}

void GuiaAjustes::pressBack()
{
    m_painel.reset();
    const auto action = m_aoVoltar;
    action();
}

void GuiaAjustes::grudar(int tentativas)
{
    // Started with 12, a chain looks at most 12 times, 250 ms apart, the last about 2.75 s after
    // the first.
    if (!m_painel || tentativas < 1)
        return;
    const std::optional<QRect> window = m_environment.locateSettingsWindow();
    const std::optional<Screen> screen = m_environment.mainScreen();
    if (window && screen) {
        // No further look is scheduled after this, so the panel does not follow a window moved
        // later.
        m_painel->moveTo(dockPosition(*window, screen->frame, screen->visible, m_painel->size()));
        return;
    }
    Clock::current().after(attemptIntervalMs, this, [this, tentativas] { grudar(tentativas - 1); });
}

QPoint GuiaAjustes::firstPlace(const QRect &visible, QSize size)
{
    // For a visible area at (0, 25) of 1440x875 and a 360x150 panel, x is 1440 - 360 - 28 = 1052
    // and y is 462 - 75 = 387.
    const int right = visible.x() + visible.width();
    const int middle = visible.y() + visible.height() / 2;
    return {right - size.width() - 28, middle - size.height() / 2};
}

QPoint GuiaAjustes::dockPosition(const QRect &window, const QRect &screen, const QRect &visible, QSize size)
{
    const int windowRight = window.x() + window.width();
    int x = windowRight + 16;
    // With the visible edge at 1440 and a width of 360, a window ending at 900 gives 916, which
    // fits; one ending at 1200 gives 1216, which would reach 1576, so x becomes 824.
    if (x + size.width() > visible.x() + visible.width())
        x = windowRight - size.width() - 16;
    return {x, screen.y() + window.y() + 70};
}
