#pragma once

#include "DrawnShape.h"
#include "IlhaController.h"

#include <QList>
#include <QQuickView>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>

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
    ~IlhaWindow() override;

    void place(const QRect &frame) override;
    void collapse() override;
    void acceptClicksIn(const QRect &box) override;
    void prepare() override;
    void whenOnScreen(std::function<void()> fn) override;

    // Where clicks are taken now, in panel coordinates; empty: nowhere.
    // Without a compositor only what is drawn of it shows and takes them.
    QRect clickArea() const { return m_area; }

    static Qt::WindowFlags baseFlags();
    // A compositor blends the panel: it is transparent around the island.
    // Otherwise the X server shows every pixel of the panel's shape, so the
    // shape follows the island's outline as each frame draws it.
    bool blended() const { return m_blended; }

private slots:
    void outlineChanged();
    void prepared();

private:
    void applyArea();
    QRect offstage() const;
    void hold(bool held);
    // The island's motions wait for a frame showing their start.
    void awaitFrame(bool awaited);
    void afterNextFrame(std::function<void()> fn);
    void synchronized();
    void frameDrawn();
    void arrive(int showing);

    QRect m_box;
    // The outline as it is drawn right now, which trails the box while the
    // island shrinks.
    QRect m_desenho;
    QRect m_area;
    bool m_blended = true;
    std::unique_ptr<DrawnShape> m_shape;
    // Shown out of sight until its first frame is drawn.
    bool m_preparing = false;
    // Placed where it shows, drawn.
    bool m_onStage = false;
    // Where the showing under way goes once a frame with its content is out;
    // empty when none waits.
    QRect m_arrival;
    // Counts the showings, so a frame of one taken away never places another.
    int m_showing = 0;
    // The showing whose content the next sync takes; 0: none.
    std::atomic<int> m_awaited = 0;
    // The showing whose frame the render thread is drawing; 0: none.
    int m_synced = 0;
    // What waits for a frame on screen: until the panel is in place, then
    // until the next frame is synchronised (GUI thread), then until that
    // frame is out (render thread).
    QList<std::function<void()>> m_afterArrival;
    QList<std::function<void()>> m_afterFrame;
    std::atomic<bool> m_frameAwaited = false;
    QList<std::function<void()>> m_inFrame;
};
