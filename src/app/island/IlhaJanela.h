#pragma once

#include "IlhaController.h"

#include <QQuickView>
#include <QRect>

class QQmlEngine;

// The island's floating panel: a frameless, transparent window over every
// other, which never takes the keyboard focus and lets clicks through
// everywhere but the island.
class IlhaJanela : public QQuickView, public IlhaPainel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IlhaJanela)

public:
    // Builds the panel's content in `engine` (kept by the caller). The panel
    // belongs to `principal`, so it never keeps the application running
    // after the main window is closed.
    IlhaJanela(QQmlEngine *engine, IlhaController *controller, QWindow *principal);

    void colocar(const QRect &frame) override;
    void recolher() override;
    void aceitarCliquesEm(const QRect &caixa) override;

    // Where clicks are taken now, in panel coordinates; empty: nowhere.
    QRect areaDeCliques() const { return m_area; }

    static Qt::WindowFlags bandeiras();

private slots:
    void contornoMudou();

private:
    void aplicarArea();

    QRect m_caixa;
    // The outline as it is drawn right now, which trails the box while the
    // island shrinks.
    QRect m_desenho;
    QRect m_area;
};
