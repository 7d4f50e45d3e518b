#pragma once

#include "IlhaController.h"

#include <QQuickView>
#include <QRect>

class QQmlEngine;

// The island's floating panel: a frameless, transparent window over every
// other, which never takes the keyboard focus and lets clicks through
// everywhere but the island.
class IlhaWindow : public QQuickView, public IlhaPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IlhaWindow)

public:
    // Builds the panel's content in `engine` (kept by the caller). The panel
    // belongs to `mainWindow`, so it never keeps the application running
    // after the main window is closed.
    IlhaWindow(QQmlEngine *engine, IlhaController *controller, QWindow *mainWindow);

    void place(const QRect &frame) override;
    void collapse() override;
    void acceptClicksIn(const QRect &box) override;
    void prepare() override;

    // Where clicks are taken now, in panel coordinates; empty: nowhere.
    QRect clickArea() const { return m_area; }

    static Qt::WindowFlags baseFlags();

private slots:
    void outlineChanged();
    void prepared();

private:
    void applyArea();

    QRect m_box;
    // The outline as it is drawn right now, which trails the box while the
    // island shrinks.
    QRect m_desenho;
    QRect m_area;
    // Shown out of sight until its first frame is drawn.
    bool m_preparing = false;
};
