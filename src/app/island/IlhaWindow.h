#pragma once

#include "IlhaController.h"

#include <QQuickView>
#include <QRect>

#include <atomic>
#include <optional>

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
    // Whether panels made from now on are blended by a compositor (see
    // `blended`); empty: as the display tells.
    static void setBlending(std::optional<bool> blended);
    // A compositor blends the panel: it is transparent around the island.
    // Otherwise the whole panel shows, black where nothing is drawn.
    bool blended() const { return m_blended; }

private slots:
    void outlineChanged();
    void prepared();
    void restingChanged();
    void arrive();

private:
    void applyArea();
    QRect offstage() const;
    bool resting() const;
    void awaitFrame();
    void frameDrawn();

    QRect m_box;
    // The outline as it is drawn right now, which trails the box while the
    // island shrinks.
    QRect m_desenho;
    QRect m_area;
    bool m_blended = true;
    // Shown out of sight until its first frame is drawn.
    bool m_preparing = false;
    // Placed where it shows, drawn.
    bool m_onStage = false;
    // Where a showing goes once a frame with its content is drawn; empty
    // when none waits.
    QRect m_arrival;
    // Set on the render thread by the first sync after the content changed.
    std::atomic<bool> m_contentSynced = false;
};
