#pragma once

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
    Q_PROPERTY(QString pagina READ pagina NOTIFY selectionChanged)
    // Whether the last selection change was made inside an animation.
    Q_PROPERTY(bool selecaoAnimada READ selecaoAnimada NOTIFY selectionChanged)
    Q_PROPERTY(bool paletteOpen READ paletteOpen WRITE setPaletteOpen NOTIFY paletteOpenChanged)
    Q_PROPERTY(bool mostraPrimeiroUso READ mostraPrimeiroUso NOTIFY primeiroUsoChanged)

public:
    // `temAcessoTotal` is the Full Disk Access probe, taken once by the caller.
    RootController(const QStringList &arguments, bool temAcessoTotal, QObject *parent = nullptr);

    // The module named by the argument after the first "--abrir", when it
    // names one exactly; Smart Care otherwise.
    static Module initialSelection(const QStringList &arguments);

    std::optional<Module> selection() const { return m_selection; }
    QString selectionRaw() const { return m_selection ? Modules::rawValue(*m_selection) : QString(); }
    QString pagina() const { return Modules::rawValue(m_selection.value_or(Module::smartCare)); }
    bool selecaoAnimada() const { return m_animada; }
    void setSelection(std::optional<Module> m, bool animada);

    bool paletteOpen() const { return m_paletteOpen; }
    void setPaletteOpen(bool open);

    bool mostraPrimeiroUso() const { return m_forcarPrimeiroUso || (!m_discoVisto && !m_temAcessoTotal); }

    // The side panel's row action: a haptic tick when the selection changes,
    // then the selection inside the spring.
    Q_INVOKABLE void selecionar(const QString &raw);
    // The first-use screen's closing action; records it as seen.
    Q_INVOKABLE void fecharPrimeiroUso();
    // The top bar's appearance button.
    Q_INVOKABLE void alternarTema();

signals:
    void selectionChanged();
    void paletteOpenChanged();
    void primeiroUsoChanged();

private:
    std::optional<Module> m_selection;
    bool m_animada = false;
    bool m_paletteOpen = false;
    bool m_discoVisto;
    bool m_forcarPrimeiroUso;
    bool m_temAcessoTotal;
};
