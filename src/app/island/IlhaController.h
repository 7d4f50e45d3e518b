#pragma once

#include "Atividade.h"
#include "Clock.h"
#include "IlhaModel.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class IlhaController;

// Whoever shows running work and its completion; the activity feed talks to
// the island through this.
class ActivityDisplay
{
public:
    virtual ~ActivityDisplay() = default;
    virtual void trabalhando(const Atividade &atividade) = 0;
    // `aviso`, when not empty, is said under the bytes or in their place:
    // what a search found ("8 serviços quebrados"), or, with `aquem`, what
    // kept the work from doing all it set out to ("3 itens ficaram").
    virtual void concluir(const QString &titulo, std::optional<qint64> valor, const QString &aviso, bool aquem) = 0;
};

// One screen as the island sees it, in global coordinates (y down).
struct IlhaScreen
{
    QRect geometria;
    // Height of the camera notch's strip; 0 on a screen without one.
    int topMargin = 0;
    // The strips left and right of the notch, when the screen has them.
    std::optional<QRect> auxLeft = std::nullopt;
    std::optional<QRect> auxRight = std::nullopt;
};

// The floating panel the island is drawn in.
class IlhaPanel
{
public:
    virtual ~IlhaPanel() = default;
    // Places the panel at `frame` (global) and brings it in front.
    virtual void place(const QRect &frame) = 0;
    // Takes the panel off the screen.
    virtual void collapse() = 0;
    // Clicks inside `box` (panel coordinates) reach the island; everywhere
    // else they pass through to what lies underneath. Empty: nowhere.
    virtual void acceptClicksIn(const QRect &box) = 0;
    // Draws the panel once where nobody sees it, so that its first showing
    // costs no more than any later one. A `place` meanwhile wins.
    virtual void prepare() = 0;
    // Runs `fn` once a frame showing what the panel holds now under way is
    // on screen; at once where frames need no waiting for.
    virtual void whenOnScreen(std::function<void()> fn) { fn(); }
};

// What the island needs of the desktop. The default has no screen at all.
struct IlhaEnvironment
{
    // The screens in the system's order.
    std::function<QList<IlhaScreen>()> screens;
    // The main screen, when there is one.
    std::function<std::optional<IlhaScreen>()> mainScreen;
    // The pointer's position, global.
    std::function<QPoint()> pointer;
    // Makes the panel the island is drawn in, once: ahead of time or on its
    // first showing.
    std::function<std::unique_ptr<IlhaPanel>(IlhaController *)> makePanel;
    // Brings the application's main window forward.
    std::function<void()> raiseApp;
};

// The one controller of the island: chooses the screen, places the panel,
// follows the pointer and times the hiding after a completion. Every delay
// is a cancellable step on the clock, so a newer request always wins.
class IlhaController : public QObject, public ActivityDisplay
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A ilha tem um só controlador.")
    Q_DISABLE_COPY_MOVE(IlhaController)
    Q_PROPERTY(IlhaModel *model READ model CONSTANT)

public:
    static constexpr QSize panelSize{460, 190};
    static constexpr qint64 concludeDelayMs = 4000;
    static constexpr qint64 collapseDelayMs = 600;
    static constexpr qint64 mousePollMs = 50;

    static IlhaController &shared();

    IlhaModel *model() { return &m_model; }

    // Swaps the desktop the island lives on; the island starts hidden.
    void install(IlhaEnvironment environment);
    const IlhaEnvironment &environment() const { return m_environment; }
    // Hidden again: no pending step, no poll, no panel, the model at its start.
    void reset();

    void trabalhando(const Atividade &atividade) override;
    void concluir(const QString &titulo, std::optional<qint64> valor, const QString &aviso = {},
                  bool aquem = false) override;
    // Withdraws into the notch, then takes the panel away.
    void esconder();
    // Chooses the screen, places the panel in front and starts the poll.
    void mostrar();
    // Makes the panel ahead of the first showing and has it drawn once out
    // of sight; nothing shows. Without a screen nothing is made.
    void prepare();
    // One look at the pointer.
    void acompanharMouse();
    // The island's click and its "Abrir" button.
    Q_INVOKABLE void abrirApp();

    IlhaPanel *painel() const { return m_painel.get(); }
    // The panel's frame where it was last placed (global).
    QRect frame() const { return m_frame; }
    // The island's box inside the panel, from the current outline.
    QRect box() const;
    bool tracking() const { return m_mouse.pending(); }

private:
    IlhaController();
    std::optional<IlhaScreen> chooseScreen() const;
    bool makePanel();
    void collapse();
    // Starts `step` after `ms`, counted from the first frame on screen of
    // what the island holds now: a loaded machine draws it late, and the
    // card would be cut short or withdraw unseen.
    void afterShown(qint64 ms, std::function<void()> step);
    void scheduleMouse();
    void updateClicks();

    IlhaModel m_model;
    IlhaEnvironment m_environment;
    std::unique_ptr<IlhaPanel> m_painel;
    QRect m_frame;
    QRect m_clickArea;
    DelayedStep m_fechar{this};
    // Counts what the island was asked to show, so that a frame of an
    // earlier showing starts no step of a later one.
    quint64 m_showing = 0;
    DelayedStep m_mouse{this};
};
