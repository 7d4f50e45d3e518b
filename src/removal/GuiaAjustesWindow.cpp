#include "GuiaAjustesWindow.h"
#include "FirstUseWatch.h"

#include <QEasingCurve>
#include <QQuickItem>
#include <QSurfaceFormat>
#include <QUrl>
#include <QVariantAnimation>

Qt::WindowFlags GuiaAjustesWindow::panelFlags()
{
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

QVariantMap GuiaAjustesWindow::contentOf(const GuiaAjustes::Conteudo &conteudo)
{
    return {{QStringLiteral("titulo"), conteudo.titulo},
            {QStringLiteral("subtitulo"), conteudo.subtitulo},
            {QStringLiteral("rodape"), conteudo.rodape},
            {QStringLiteral("botao"), conteudo.botao ? QVariant(*conteudo.botao) : QVariant()},
            {QStringLiteral("arrastavel"), conteudo.arrastavel},
            // The icon dragged into the settings' list: our own program.
            {QStringLiteral("app"), FirstUseWatch::ownProgram()}};
}

GuiaAjustesWindow::GuiaAjustesWindow(QQmlEngine *engine, const GuiaAjustes::Conteudo &conteudo, const QRect &frame,
                                     QWindow *mainWindow)
    : QQuickView(engine, nullptr)
{
    setTransientParent(mainWindow);
    setFlags(panelFlags());
    setTitle(QStringLiteral("Varrelo"));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
    setColor(Qt::transparent);
    // The content's own height: a long title takes more lines, never cut.
    setResizeMode(QQuickView::SizeViewToRootObject);
    setInitialProperties({{QStringLiteral("c"), contentOf(conteudo)}});
    setSource(QUrl(QStringLiteral("qrc:/qt/qml/Varrelo/Removal/GuiaAjustesView.qml")));
    if (QQuickItem *root = rootObject()) {
        // Queued: the press handler must be done before the panel it belongs
        // to is destroyed; a press queued for a panel already gone is dropped.
        connect(root, SIGNAL(botao()), this, SLOT(buttonPressed()), Qt::QueuedConnection);
        connect(root, SIGNAL(voltar()), this, SLOT(backPressed()), Qt::QueuedConnection);
    }
    setPosition(frame.topLeft());
    // Shown without activating: the settings window keeps the focus.
    show();
}

GuiaAjustesWindow::~GuiaAjustesWindow() = default;

void GuiaAjustesWindow::buttonPressed()
{
    if (GuiaAjustes::shared().painel() == this)
        GuiaAjustes::shared().pressButton();
}

void GuiaAjustesWindow::backPressed()
{
    if (GuiaAjustes::shared().painel() == this)
        GuiaAjustes::shared().pressBack();
}

void GuiaAjustesWindow::moveTo(QPoint topLeft)
{
    if (!m_move) {
        m_move = new QVariantAnimation(this);
        m_move->setDuration(400);
        m_move->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_move, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setPosition(value.toPoint()); });
    }
    m_move->stop();
    m_move->setStartValue(position());
    m_move->setEndValue(topLeft);
    m_move->start();
}
