/*
 * Holds the navigation, palette, first-use and activity state behind the view and announces
 * changes by signal. Page requests end in setSelection and palette requests in openPalette; both
 * emit nothing when the value is already current. New values are stored before the signal goes
 * out, so a handler that reads back sees them.
 */
#include "RootController.h"

#include "Haptics.h"
#include "Settings.h"
#include "Theme.h"

RootController::RootController(const QStringList &arguments, bool hasFullAccess, QObject *parent)
    : QObject(parent),
      m_selection(initialSelection(arguments)),
      m_discoVisto(Settings::boolValue(Settings::primeiroUsoDiscoVisto)),
      m_forceFirstUse(arguments.contains(QStringLiteral("--primeiro-uso"))),
      m_hasFullAccess(hasFullAccess)
{
}

Module RootController::initialSelection(const QStringList &arguments)
{
    const qsizetype i = arguments.indexOf(QStringLiteral("--abrir"));
    if (i < 0 || i + 1 >= arguments.size())
        return Module::smartCare;
    return Modules::fromRaw(arguments.at(i + 1)).value_or(Module::smartCare);
}

void RootController::setSelection(std::optional<Module> m, bool animated)
{
    m_selectionAnimated = animated;
    if (m == m_selection)
        return;
    m_selection = m;
    emit selectionChanged();
    // A section belongs to the page it was asked of, so it goes only when the selection really
    // changes.
    if (!m_section.isEmpty()) {
        m_section.clear();
        emit sectionChanged();
    }
}

void RootController::select(const QString &raw)
{
    const auto m = Modules::fromRaw(raw);
    if (!m)
        return;
    // Compared before setSelection overwrites m_selection, so a click on the current row gives no
    // tick.
    if (m_selection != m)
        Haptics::perform(Haptics::Pattern::Alignment);
    setSelection(m, true);
}

void RootController::openPalette(bool open, bool animated)
{
    if (open == m_paletteOpen)
        return;
    m_paletteOpen = open;
    m_paletteAnimated = animated;
    emit paletteOpenChanged();
}

void RootController::closeFirstUse()
{
    Settings::setBool(Settings::primeiroUsoDiscoVisto, true);
    m_discoVisto = true;
    // showsFirstUse is true through either flag, so with this one left set the screen would stay
    // up.
    m_forceFirstUse = false;
    emit firstUseChanged();
}

void RootController::toggleTheme() { Theme::shared().setEscuro(!Theme::shared().escuro()); }

void RootController::togglePalette() { openPalette(!m_paletteOpen, true); }

void RootController::goToPosition(int n)
{
    if (n < 1 || n > 9)
        return;
    openPalette(false, false);
    setSelection(Modules::order[std::size_t(n - 1)], false);
}

void RootController::goTo(const QString &raw, const QString &section)
{
    // The palette closes even when `raw` names no module.
    openPalette(false, false);
    const auto m = Modules::fromRaw(raw);
    if (!m)
        return;
    setSelection(m, false);
    if (section.isEmpty())
        return;
    // Set after setSelection, which clears the section when the page changes.
    m_section = section;
    emit sectionChanged();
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
    const int kindBefore = activityKind();
    m_atividade = atividade;
    // A change within one kind does not animate. The flag goes up before atividadeChanged so that
    // bindings see it, and a second kind change while it is up schedules nothing more.
    if (activityKind() != kindBefore && !m_pageAnimated) {
        m_pageAnimated = true;
        emit pageAnimatedChanged();
        m_animationEnd.start(0, [this] {
            m_pageAnimated = false;
            emit pageAnimatedChanged();
        });
    }
    emit atividadeChanged();
}
