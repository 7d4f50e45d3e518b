#pragma once

#include "Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

// One permission request: Automation of Finder (`negado` when it was found
// denied before asking) or App Management for the application `app` the
// system blocked. QML reads it as a value.
struct PermissionRequest {
    Q_GADGET
    QML_VALUE_TYPE(permissionRequest)
    Q_PROPERTY(bool finder READ isFinder)
    Q_PROPERTY(bool negado MEMBER negado)
    Q_PROPERTY(QString app MEMBER app)
    Q_PROPERTY(bool abriuAjustes MEMBER abriuAjustes)

public:
    enum class Tipo { Finder, GerenciarApps };

    Tipo tipo = Tipo::Finder;
    bool negado = false;
    QString app;
    bool abriuAjustes = false; // false in every request made here

    static PermissionRequest finder(bool negado) { return {Tipo::Finder, negado, {}, false}; }
    static PermissionRequest gerenciarApps(const QString &app, bool abriuAjustes)
    {
        return {Tipo::GerenciarApps, false, app, abriuAjustes};
    }
    bool isFinder() const { return tipo == Tipo::Finder; }
    friend bool operator==(const PermissionRequest &, const PermissionRequest &) = default;
};

// The one broker of privacy-permission requests. A caller asks and waits;
// the root view shows the request card while `pedido` is set; the card
// answers at once or sends the user to the settings with the guide panel.
// One request at a time: a new one answers the waiting caller no. Lives on
// the GUI thread.
class Permissoes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Permissoes)

    // The request shown to the user (a Pedido), undefined when none.
    Q_PROPERTY(QVariant pedido READ pedidoValue NOTIFY pedidoChanged)

public:
    using Pedido = PermissionRequest;

    enum class EstadoFinder { liberado, pendente, negado };

    static Permissoes &shared();
    static Permissoes *create(QQmlEngine *, QJSEngine *);

    const std::optional<Pedido> &pedido() const { return m_pedido; }
    QVariant pedidoValue() const { return m_pedido ? QVariant::fromValue(*m_pedido) : QVariant(); }
    bool waiting() const { return bool(m_resposta); }

    // Shows `pedido` and calls `resposta` once with the user's answer, on
    // the GUI thread. A caller still waiting is answered no first.
    void perguntar(const Pedido &pedido, std::function<void(bool)> resposta);
    // Answers the waiting caller (if any) and hides the request.
    Q_INVOKABLE void responder(bool sim);
    // Hides the card and opens the guide for the pending request; the caller
    // keeps waiting. For Finder, a check every second answers yes once the
    // permission is granted, while the guide panel stays on screen.
    Q_INVOKABLE void abrirAjustes();
    // "--demo-permissao" followed by "finder-negado", "apps" or anything else
    // opens a sample request; the answer is ignored. The watch of its guide
    // reads the permission the demo plays (denied for "finder-negado"), not
    // this desktop's, which is always granted: the panel stays until the
    // user closes it or that permission changes.
    void demo(const QStringList &arguments);
    // Changes the permission the demo plays.
    void setDemoFinder(EstadoFinder estado);

    // The sample request the launch arguments ask for, if any.
    static std::optional<Pedido> demoRequest(const QStringList &arguments);

    // The Finder automation probe, asked anew on every read, never asking
    // the user. This desktop has no such guard: liberado unless overridden.
    static EstadoFinder finder();
    // How the automation check's status reads: 0 liberado, -1743 negado,
    // anything else pendente.
    static EstadoFinder finderStateOf(int status);

    static constexpr int vigiaIntervalMs = 1000;

    // Test seams. The probe's answer (nullopt: the real one), and what
    // brings the application's window to the front.
    static void setFinderOverride(std::optional<EstadoFinder> estado);
    void setBringToFront(std::function<void()> bring);
    // Back to idle with nothing waiting, for tests.
    void reset();

signals:
    void pedidoChanged();

private:
    Permissoes();
    void setPedido(const std::optional<Pedido> &pedido);
    void vigiar(quint64 request);
    void bringToFront();

    std::optional<Pedido> m_pedido;
    std::function<void(bool)> m_resposta;
    // Each request has a number; the guide and the watch act only for the
    // request they were opened for.
    quint64 m_request = 0;
    quint64 m_guideFor = 0;
    // The demo's request, and the permission its watch reads.
    quint64 m_demoRequest = 0;
    EstadoFinder m_demoFinder = EstadoFinder::negado;
    DelayedStep m_vigia{this};
    std::function<void()> m_bringToFront;
};
