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

void RootController::setPaletteOpen(bool open)
{
    if (open == m_paletteOpen)
        return;
    m_paletteOpen = open;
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
