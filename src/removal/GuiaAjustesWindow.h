#pragma once

#include "GuiaAjustes.h"

#include <QQuickView>
#include <QVariantMap>

class QQmlEngine;
class QVariantAnimation;

// The guide's floating panel: a frameless, transparent window above the
// others that never takes the focus, so the settings window keeps it. Its
// content is GuiaAjustesView; its buttons reach the shared guide.
class GuiaAjustesWindow : public QQuickView, public GuiaAjustes::Panel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuiaAjustesWindow)

public:
    // Builds the content in `engine` (kept by the caller) and shows the
    // panel at `frame`'s top left corner, fading in; it is as tall as its
    // content needs, at least `frame`. The panel belongs to `mainWindow`, so it
    // never keeps the application running after the main window is closed.
    GuiaAjustesWindow(QQmlEngine *engine, const GuiaAjustes::Conteudo &conteudo, const QRect &frame,
                      QWindow *mainWindow);
    ~GuiaAjustesWindow() override;

    QSize size() const override { return QQuickView::size(); }
    void moveTo(QPoint topLeft) override;

    static Qt::WindowFlags panelFlags();
    static QVariantMap contentOf(const GuiaAjustes::Conteudo &conteudo);

private slots:
    void buttonPressed();
    void backPressed();

private:
    QVariantAnimation *m_move = nullptr;
};
