/*
 * Drives the island from showing to hiding: work or a completion places the panel through
 * mostrar() and fills the model, and a completion then passes through esconder() to collapse()
 * after two delays. Both delays go through afterShown(), which shares m_fechar and m_showing, so a
 * newer request replaces an older one. Meanwhile a repeating poll compares the pointer with box()
 * and opens or folds the island.
 */
#include "IlhaController.h"

#include <QPointer>

IlhaController::IlhaController()
{
    connect(&m_model, &IlhaModel::tamanhoChanged, this, &IlhaController::updateClicks);
}

IlhaController &IlhaController::shared()
{
    static IlhaController controller;
    return controller;
}

void IlhaController::install(IlhaEnvironment environment)
{
    reset();
    m_environment = std::move(environment);
}

void IlhaController::reset()
{
    m_fechar.cancel();
    // Cancelling stops only a delay already started; the new count also disarms a start the panel
    // still holds for a later frame.
    ++m_showing;
    m_mouse.cancel();
    m_painel.reset();
    m_frame = {};
    m_clickArea = {};
    // The panel goes first, so a size change signalled here finds none and leaves the click area
    // empty.
    m_model.reset();
}

void IlhaController::trabalhando(const Atividade &atividade)
{
    m_fechar.cancel();
    ++m_showing;
    mostrar();
    m_model.setEstado(atividade);
    m_model.setVisivel(true);
}

void IlhaController::concluir(const QString &titulo, std::optional<qint64> valor, const QString &aviso, bool aquem)
{
    m_fechar.cancel();
    mostrar();
    m_model.setEstado(IlhaModel::Pronto{titulo, valor, aviso, aquem});
    m_model.setVisivel(true);
    m_model.setExpandida(true);
    afterShown(concludeDelayMs, [this] { esconder(); });
}

void IlhaController::esconder()
{
    m_model.setExpandida(false);
    m_model.setVisivel(false);
    afterShown(collapseDelayMs, [this] { collapse(); });
}

void IlhaController::afterShown(qint64 ms, std::function<void()> step)
{
    m_fechar.cancel();
    const quint64 showing = ++m_showing;
    const auto start = [this, showing, ms, step = std::move(step)] {
        if (showing == m_showing)
            m_fechar.start(ms, step);
    };
    // Without a panel there is no frame to wait for, so the delay starts now.
    if (m_painel)
        m_painel->whenOnScreen(start);
    else
        start();
}

void IlhaController::collapse()
{
    if (m_painel)
        m_painel->collapse();
    m_mouse.cancel();
    m_model.setEstado(std::nullopt);
}

std::optional<IlhaScreen> IlhaController::chooseScreen() const
{
    // The first screen with a notch wins over the main screen.
    if (m_environment.screens) {
        for (const IlhaScreen &t : m_environment.screens()) {
            if (t.topMargin > 0)
                return t;
        }
    }
    if (m_environment.mainScreen)
        return m_environment.mainScreen();
    return std::nullopt;
}

bool IlhaController::makePanel()
{
    if (!m_painel && m_environment.makePanel)
        m_painel = m_environment.makePanel(this);
    return m_painel != nullptr;
}

void IlhaController::prepare()
{
    if (m_painel || !chooseScreen() || !makePanel())
        return;
    m_painel->prepare();
}

void IlhaController::mostrar()
{
    const std::optional<IlhaScreen> screen = chooseScreen();
    if (!screen || !makePanel())
        return;

    // Without both strips beside it there is no notch to measure: the last
    // measurement stays.
    if (screen->auxLeft && screen->auxRight) {
        // A 1500-wide screen with strips of 650 each leaves a notch 200 wide.
        m_model.setNotch(QSizeF(screen->geometria.width() - screen->auxLeft->width() - screen->auxRight->width(),
                                screen->topMargin));
    }

    const QRect &g = screen->geometria;
    // Centred on the screen's top edge: at x 0 and width 1440, the panel starts at 490.
    m_frame = QRect(QPoint(g.x() + g.width() / 2 - panelSize.width() / 2, g.y()), panelSize);
    m_painel->place(m_frame);
    updateClicks();
    if (!m_mouse.pending())
        scheduleMouse();
}

void IlhaController::scheduleMouse()
{
    m_mouse.start(mousePollMs, [this] {
        // Books the next look first, so the single step repeats every 50 ms until collapse() or
        // reset() cancels it.
        scheduleMouse();
        acompanharMouse();
    });
}

QRect IlhaController::box() const
{
    const QSizeF t = m_model.tamanho();
    return QRectF((panelSize.width() - t.width()) / 2, 0, t.width(), t.height()).toAlignedRect();
}

void IlhaController::updateClicks()
{
    if (!m_painel)
        return;
    const QRect c = box();
    if (c == m_clickArea)
        return;
    m_clickArea = c;
    m_painel->acceptClicksIn(c);
}

void IlhaController::acompanharMouse()
{
    if (!m_painel)
        return;
    updateClicks();
    const bool inside =
        m_environment.pointer && box().translated(m_frame.topLeft()).contains(m_environment.pointer());
    // Only while the model reports work does the pointer open or fold the island.
    if (m_model.trabalhando() && inside != m_model.expandida())
        m_model.setExpandida(inside);
}

void IlhaController::abrirApp()
{
    if (m_environment.raiseApp)
        m_environment.raiseApp();
}
