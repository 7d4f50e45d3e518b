#include "IlhaController.h"

#include <QPointer>

IlhaController::IlhaController()
{
    connect(&m_model, &IlhaModel::tamanhoChanged, this, &IlhaController::atualizarCliques);
}

IlhaController &IlhaController::shared()
{
    static IlhaController controller;
    return controller;
}

void IlhaController::instalar(IlhaAmbiente ambiente)
{
    reiniciar();
    m_ambiente = std::move(ambiente);
}

void IlhaController::reiniciar()
{
    m_fechar.cancel();
    m_mouse.cancel();
    m_painel.reset();
    m_frame = {};
    m_cliques = {};
    m_model.reiniciar();
}

void IlhaController::trabalhando(const Atividade &atividade)
{
    m_fechar.cancel();
    mostrar();
    m_model.setEstado(atividade);
    m_model.setVisivel(true);
}

void IlhaController::concluir(const QString &titulo, std::optional<qint64> valor)
{
    m_fechar.cancel();
    mostrar();
    m_model.setEstado(IlhaModel::Pronto{titulo, valor});
    m_model.setVisivel(true);
    m_model.setExpandida(true);
    m_fechar.start(esperaConcluidoMs, [this] { esconder(); });
}

void IlhaController::esconder()
{
    m_model.setExpandida(false);
    m_model.setVisivel(false);
    m_fechar.start(esperaRecolherMs, [this] { recolher(); });
}

void IlhaController::recolher()
{
    if (m_painel)
        m_painel->recolher();
    m_mouse.cancel();
    m_model.setEstado(std::nullopt);
}

void IlhaController::mostrar()
{
    std::optional<IlhaTela> tela;
    if (m_ambiente.telas) {
        for (const IlhaTela &t : m_ambiente.telas()) {
            if (t.margemTopo > 0) {
                tela = t;
                break;
            }
        }
    }
    if (!tela && m_ambiente.principal)
        tela = m_ambiente.principal();
    if (!tela)
        return;

    if (!m_painel && m_ambiente.criarPainel)
        m_painel = m_ambiente.criarPainel(this);
    if (!m_painel)
        return;

    // Without both strips beside it there is no notch to measure: the last
    // measurement stays.
    if (tela->auxEsquerda && tela->auxDireita) {
        m_model.setNotch(QSizeF(tela->geometria.width() - tela->auxEsquerda->width() - tela->auxDireita->width(),
                                tela->margemTopo));
    }

    const QRect &g = tela->geometria;
    m_frame = QRect(QPoint(g.x() + g.width() / 2 - tamanhoPainel.width() / 2, g.y()), tamanhoPainel);
    m_painel->colocar(m_frame);
    atualizarCliques();
    if (!m_mouse.pending())
        agendarMouse();
}

void IlhaController::agendarMouse()
{
    m_mouse.start(intervaloMouseMs, [this] {
        agendarMouse();
        acompanharMouse();
    });
}

QRect IlhaController::caixa() const
{
    const QSizeF t = m_model.tamanho();
    return QRectF((tamanhoPainel.width() - t.width()) / 2, 0, t.width(), t.height()).toAlignedRect();
}

void IlhaController::atualizarCliques()
{
    if (!m_painel)
        return;
    const QRect c = caixa();
    if (c == m_cliques)
        return;
    m_cliques = c;
    m_painel->aceitarCliquesEm(c);
}

void IlhaController::acompanharMouse()
{
    if (!m_painel)
        return;
    atualizarCliques();
    const bool dentro = m_ambiente.ponteiro && caixa().translated(m_frame.topLeft()).contains(m_ambiente.ponteiro());
    if (m_model.trabalhando() && dentro != m_model.expandida())
        m_model.setExpandida(dentro);
}

void IlhaController::abrirApp()
{
    if (m_ambiente.trazerApp)
        m_ambiente.trazerApp();
}
