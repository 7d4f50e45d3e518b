#pragma once

#include "Atividade.h"
#include "Clock.h"
#include "Humor.h"
#include "Module.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The root view's own state: the page selection, the palette's open flag and
// the first-use bookkeeping. The view draws it; this class decides it.
class RootController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(RootController)

    // Raw value of the selected module; "" when none is selected.
    Q_PROPERTY(QString selection READ selectionRaw NOTIFY selectionChanged)
    // The page shown: the selection, or Smart Care when there is none.
    Q_PROPERTY(QString page READ page NOTIFY selectionChanged)
    // The part of the selected page a palette entry asked for ("orphans":
    // the uninstaller's leftovers); "" once another page is selected.
    // Notified each time it is asked for, also when it is the same.
    Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
    // Whether the last selection change was made inside an animation.
    Q_PROPERTY(bool selectionAnimated READ selectionAnimated NOTIFY selectionChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY paletteOpenChanged)
    // Whether the palette's last opening or closing was made inside an animation.
    Q_PROPERTY(bool paletteAnimated READ paletteAnimated NOTIFY paletteOpenChanged)
    Q_PROPERTY(bool showsFirstUse READ showsFirstUse NOTIFY firstUseChanged)
    // The side panel's busy flag and its mascot's mood, from the current activity.
    Q_PROPERTY(bool trabalhando READ trabalhando NOTIFY atividadeChanged)
    Q_PROPERTY(Mascot::Humor humorMascote READ humorMascote NOTIFY atividadeChanged)
    // The kind of the current activity (Atividade::Tipo), -1 without one.
    Q_PROPERTY(int activityKind READ activityKind NOTIFY atividadeChanged)
    // True from a change of that kind until the event loop comes back: the
    // page area animates what changes along with it.
    Q_PROPERTY(bool pageAnimated READ pageAnimated NOTIFY pageAnimatedChanged)

public:
    // `hasFullAccess` is the Full Disk Access probe, taken once by the caller.
    RootController(const QStringList &arguments, bool hasFullAccess, QObject *parent = nullptr);

    // The module named by the argument after the first "--abrir", when it
    // names one exactly; Smart Care otherwise.
    static Module initialSelection(const QStringList &arguments);

    std::optional<Module> selection() const { return m_selection; }
    QString selectionRaw() const { return m_selection ? Modules::rawValue(*m_selection) : QString(); }
    QString page() const { return Modules::rawValue(m_selection.value_or(Module::smartCare)); }
    QString section() const { return m_section; }
    bool selectionAnimated() const { return m_selectionAnimated; }
    void setSelection(std::optional<Module> m, bool animated);

    bool paletteOpen() const { return m_paletteOpen; }
    bool paletteAnimated() const { return m_paletteAnimated; }
    // Opening or closing from the search button and the dimmed area: animated.
    void setPaletteOpen(bool open) { openPalette(open, true); }
    void openPalette(bool open, bool animated);

    bool showsFirstUse() const { return m_forceFirstUse || (!m_discoVisto && !m_hasFullAccess); }

    // The side panel's row action: a haptic tick when the selection changes,
    // then the selection inside the spring.
    Q_INVOKABLE void select(const QString &raw);
    // The first-use screen's closing action; records it as seen.
    Q_INVOKABLE void closeFirstUse();
    // The top bar's appearance button.
    Q_INVOKABLE void toggleTheme();

    // Ctrl+K: the palette opens or closes, animated.
    Q_INVOKABLE void togglePalette();
    // Ctrl+1 to Ctrl+9: the page at position `n` of the navigation order,
    // the palette closed, without animation. Other positions do nothing.
    Q_INVOKABLE void goToPosition(int n);
    // A palette entry's page: the palette closed, then the module named by
    // `raw` selected, both without animation, and `section` asked of it.
    Q_INVOKABLE void goTo(const QString &raw, const QString &section = {});

    const std::optional<Atividade> &atividade() const { return m_atividade; }
    void setAtividade(const std::optional<Atividade> &atividade);
    bool trabalhando() const { return m_atividade.has_value(); }
    Mascot::Humor humorMascote() const;
    int activityKind() const { return m_atividade ? int(m_atividade->tipo) : -1; }
    bool pageAnimated() const { return m_pageAnimated; }

signals:
    void selectionChanged();
    void sectionChanged();
    void paletteOpenChanged();
    void firstUseChanged();
    void atividadeChanged();
    void pageAnimatedChanged();

private:
    std::optional<Module> m_selection;
    QString m_section;
    bool m_selectionAnimated = false;
    bool m_paletteOpen = false;
    bool m_paletteAnimated = false;
    bool m_discoVisto;
    bool m_forceFirstUse;
    bool m_hasFullAccess;
    std::optional<Atividade> m_atividade;
    bool m_pageAnimated = false;
    DelayedStep m_animationEnd{this};
};
