/*
 * Holds one permission request at a time and carries its answer back to the caller that asked. The
 * card either answers directly or opens the guide, and then a button of the guide or, for Finder,
 * a repeating check answers later. Each request gets a new number, and those late callbacks
 * compare theirs with m_request, so one left over from an earlier request does nothing.
 */
#include "Permissoes.h"

#include "GuiaAjustes.h"
#include "Words.h"

#include <QQmlEngine>

#include <utility>

namespace {

std::optional<Permissoes::EstadoFinder> &finderOverride()
{
    static std::optional<Permissoes::EstadoFinder> o;
    return o;
}

// Neither has a list here to drag the icon into.
GuiaAjustes::Conteudo gerenciarAppsGuide()
{
    return {Words::local(QStringLiteral("Liga a minha chavinha")),
            Words::local(QStringLiteral("Não tô na lista? Me arrasta pra lá.")), QString(), QStringLiteral("Pronto"),
            false};
}

GuiaAjustes::Conteudo finderGuide()
{
    return {Words::local(QStringLiteral("Liga o Finder embaixo de mim")),
            Words::local(QStringLiteral("Abre o Varrelo na lista e liga a chavinha do Finder.")),
            Words::local(QStringLiteral("Eu percebo sozinho quando liberar.")), std::nullopt, false};
}

} // namespace

Permissoes::Permissoes()
{
    // When another caller's guide takes the panel's place, the request whose
    // panel it was would never hear back: it is answered no.
    connect(&GuiaAjustes::shared(), &GuiaAjustes::panelReplaced, this, [this] {
        // A guide opened for request 3 while m_request is already 4 fails the second test, so the
        // newer caller keeps waiting.
        if (m_guideFor != 0 && m_guideFor == m_request && m_resposta)
            responder(false);
        m_guideFor = 0;
    });
}

Permissoes &Permissoes::shared()
{
    static Permissoes broker;
    return broker;
}

Permissoes *Permissoes::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own what a singleton factory returns and delete a static
    // object.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void Permissoes::perguntar(const Pedido &pedido, std::function<void(bool)> resposta)
{
    if (m_resposta)
        std::exchange(m_resposta, {})(false);
    // The watch of an earlier Finder request must not answer this caller.
    m_vigia.cancel();
    ++m_request;
    // An empty callback is replaced by one that does nothing, so waiting() is true for a request
    // nobody listens to, such as the demo's.
    m_resposta = resposta ? std::move(resposta) : [](bool) {};
    setPedido(pedido);
}

void Permissoes::responder(bool sim)
{
    // Taken out first: the caller may ask again from inside its answer.
    if (auto resposta = std::exchange(m_resposta, {}))
        resposta(sim);
    setPedido(std::nullopt);
}

void Permissoes::abrirAjustes()
{
    if (!m_pedido)
        return;
    // Copied because the next line empties m_pedido, while the kind of request is still needed to
    // choose the guide.
    const Pedido pedido = *m_pedido;
    setPedido(std::nullopt);
    m_vigia.cancel();
    const quint64 request = m_request;
    GuiaAjustes &guide = GuiaAjustes::shared();
    // Our own panel replacing an older one is not another caller's.
    m_guideFor = 0;
    // The callbacks test this pointer before they read m_request, as it turns null if the broker
    // is destroyed first.
    QPointer<Permissoes> self(this);
    if (pedido.tipo == Pedido::Tipo::GerenciarApps) {
        guide.mostrar(
            QStringLiteral("Privacy_AppBundles"), gerenciarAppsGuide(),
            [self, request] {
                if (self && self->m_request == request) {
                    self->bringToFront();
                    self->responder(true);
                }
            },
            [self, request] {
                if (self && self->m_request == request) {
                    self->bringToFront();
                    self->responder(false);
                }
            });
    } else {
        // The first callback is empty because the yes for Finder comes from the watch; the second
        // one stops that watch before answering no.
        guide.mostrar(QStringLiteral("Privacy_Automation"), finderGuide(), {}, [self, request] {
            if (self && self->m_request == request) {
                self->m_vigia.cancel();
                self->bringToFront();
                self->responder(false);
            }
        });
        vigiar(request);
    }
    // Set only after the guide was asked to show, so a panelReplaced raised during that call finds
    // 0 and answers nobody.
    m_guideFor = request;
}

void Permissoes::vigiar(quint64 request)
{
    m_vigia.start(vigiaIntervalMs, [this, request] {
        // The watch ends here without an answer and without starting again once a newer request
        // exists or the panel is gone.
        if (request != m_request || !GuiaAjustes::shared().painel())
            return;
        const EstadoFinder estado = request == m_demoRequest ? m_demoFinder : finder();
        if (estado == EstadoFinder::liberado) {
            // Cleared before the panel closes, so that a panelReplaced raised by the closing could
            // not answer no ahead of the yes below.
            m_guideFor = 0;
            GuiaAjustes::shared().closePanel();
            bringToFront();
            responder(true);
            return;
        }
        vigiar(request);
    });
}

void Permissoes::demo(const QStringList &arguments)
{
    const auto pedido = demoRequest(arguments);
    if (!pedido)
        return;
    perguntar(*pedido, {});
    // Read after perguntar(), which gives the request its number; taken earlier it would name the
    // request before.
    m_demoRequest = m_request;
    m_demoFinder = pedido->negado ? EstadoFinder::negado : EstadoFinder::pendente;
}

void Permissoes::setDemoFinder(EstadoFinder estado)
{
    m_demoFinder = estado;
}

std::optional<Permissoes::Pedido> Permissoes::demoRequest(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--demo-permissao"));
    // The flag as last argument has no kind after it and opens nothing, while an unknown word
    // after it reaches the last return, a Finder request not yet denied.
    if (i < 0 || i + 1 >= arguments.size())
        return std::nullopt;
    const QString kind = arguments.at(i + 1);
    if (kind == QLatin1String("finder-negado"))
        return Pedido::finder(true);
    if (kind == QLatin1String("apps"))
        return Pedido::gerenciarApps(QStringLiteral("Exemplo"), false);
    return Pedido::finder(false);
}

Permissoes::EstadoFinder Permissoes::finder()
{
    // No automation guard here: the desktop's Trash needs no consent.
    return finderOverride().value_or(finderStateOf(0));
}

Permissoes::EstadoFinder Permissoes::finderStateOf(int status)
{
    if (status == 0)
        return EstadoFinder::liberado;
    if (status == -1743)
        return EstadoFinder::negado;
    return EstadoFinder::pendente;
}

void Permissoes::setFinderOverride(std::optional<EstadoFinder> estado)
{
    finderOverride() = estado;
}

void Permissoes::setBringToFront(std::function<void()> bring)
{
    m_bringToFront = std::move(bring);
}

// The waiting callback is dropped without being called, unlike in responder(). m_request keeps its
// count, so a later request does not reuse an old number.
void Permissoes::reset()
{
    m_vigia.cancel();
    m_resposta = {};
    m_guideFor = 0;
    m_demoRequest = 0;
    setPedido(std::nullopt);
}

void Permissoes::setPedido(const std::optional<Pedido> &pedido)
{
    // Asking again for what is already shown emits nothing: the card stays as it is, though the
    // callback and the number behind it are new.
    if (pedido == m_pedido)
        return;
    m_pedido = pedido;
    emit pedidoChanged();
}

void Permissoes::bringToFront()
{
    if (m_bringToFront)
        m_bringToFront();
}
