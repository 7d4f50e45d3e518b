#include "RootController.h"

#include "Haptics.h"
#include "Settings.h"
#include "Theme.h"

RootController::RootController(const QStringList &arguments, bool temAcessoTotal, QObject *parent)
    : QObject(parent),
      m_selection(initialSelection(arguments)),
      m_discoVisto(Settings::boolValue(Settings::primeiroUsoDiscoVisto)),
      m_forcarPrimeiroUso(arguments.contains(QStringLiteral("--primeiro-uso"))),
      m_temAcessoTotal(temAcessoTotal)
{
}

Module RootController::initialSelection(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--abrir"));
    if (i < 0 || i + 1 >= arguments.size())
        return Module::smartCare;
    return Modules::fromRaw(arguments.at(i + 1)).value_or(Module::smartCare);
}

void RootController::setSelection(std::optional<Module> m, bool animada)
{
    m_animada = animada;
    if (m == m_selection)
        return;
    m_selection = m;
    emit selectionChanged();
}

void RootController::selecionar(const QString &raw)
{
    const auto m = Modules::fromRaw(raw);
    if (!m)
        return;
    if (m_selection != m)
        Haptics::perform(Haptics::Pattern::Alignment);
    setSelection(m, true);
}

void RootController::abrirPaleta(bool open, bool animada)
{
    if (open == m_paletteOpen)
        return;
    m_paletteOpen = open;
    m_paletaAnimada = animada;
    emit paletteOpenChanged();
}

void RootController::fecharPrimeiroUso()
{
    Settings::setBool(Settings::primeiroUsoDiscoVisto, true);
    m_discoVisto = true;
    m_forcarPrimeiroUso = false;
    emit primeiroUsoChanged();
}

void RootController::alternarTema() { Theme::shared().setEscuro(!Theme::shared().escuro()); }

void RootController::alternarPaleta() { abrirPaleta(!m_paletteOpen, true); }

void RootController::irParaPosicao(int n)
{
    if (n < 1 || n > 9)
        return;
    abrirPaleta(false, false);
    setSelection(Modules::order[std::size_t(n - 1)], false);
}

Mascot::Humor RootController::humorMascote() const
{
    using Mascot::Humor;
    if (!m_atividade)
        return Humor::Normal;
    return m_atividade->tipo == Atividade::Tipo::procura ? Humor::Trabalhando : Humor::Comendo;
}

void RootController::setAtividade(const std::optional<Atividade> &atividade)
{
    if (atividade == m_atividade)
        return;
    const int tipoAntes = tipoAtividade();
    m_atividade = atividade;
    if (tipoAtividade() != tipoAntes && !m_paginaAnimada) {
        m_paginaAnimada = true;
        emit paginaAnimadaChanged();
        m_fimAnimacao.start(0, [this] {
            m_paginaAnimada = false;
            emit paginaAnimadaChanged();
        });
    }
    emit atividadeChanged();
}
