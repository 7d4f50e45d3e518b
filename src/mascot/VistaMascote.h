#pragma once

#include "MascotBrain.h"
#include "ModeloMascote.h"

#include <QQuickItem>
#include <QTimer>
#include <QVariantList>
#include <QVector2D>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <memory>

// One mascot on screen: it runs the frame loop (60 frames a second, 24 while
// the application is in the background) as long as it is in a window, pokes
// the mascot on a click, hears the two notifications and hands the scene
// each frame's pose. The scene (Mascote3D) only binds to these values.
class VistaMascote : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(VistaMascote)

    // Mascote3D.Humor: Normal, Trabalhando, Comendo, Feliz.
    Q_PROPERTY(int humor READ humor WRITE setHumor NOTIFY humorChanged)
    Q_PROPERTY(QString fonteModelo READ fonteModelo WRITE setFonteModelo NOTIFY modeloChanged)
    Q_PROPERTY(bool temModelo READ temModelo NOTIFY modeloChanged)
    // Each: {indice, nome, material, olho}; olho names the expression of an eye node.
    Q_PROPERTY(QVariantList partes READ partes NOTIFY modeloChanged)
    Q_PROPERTY(bool parado READ parado CONSTANT)

    Q_PROPERTY(QVector3D raizPosicao READ raizPosicao NOTIFY raizChanged)
    Q_PROPERTY(QVector3D raizRotacao READ raizRotacao NOTIFY raizChanged) // degrees
    Q_PROPERTY(QVector3D raizEscala READ raizEscala NOTIFY raizChanged)
    Q_PROPERTY(QString olho READ olho NOTIFY olhoChanged)
    Q_PROPERTY(QString boca READ boca NOTIFY bocaChanged)
    Q_PROPERTY(QVector3D olhoPosicao READ olhoPosicao NOTIFY olhoPosicaoChanged) // model space
    Q_PROPERTY(qreal giro READ giro NOTIFY giroChanged)                    // degrees
    Q_PROPERTY(qreal brilho READ brilho NOTIFY brilhoChanged)
    Q_PROPERTY(qreal sombraEscala READ sombraEscala NOTIFY sombraChanged)
    Q_PROPERTY(qreal sombraX READ sombraX NOTIFY sombraChanged)
    Q_PROPERTY(qreal sombraOpacidade READ sombraOpacidade NOTIFY sombraChanged)
    // (z, opacity) of the left and the right tear.
    Q_PROPERTY(QVector2D lagrimaE READ lagrimaE NOTIFY lagrimasChanged)
    Q_PROPERTY(QVector2D lagrimaD READ lagrimaD NOTIFY lagrimasChanged)
    Q_PROPERTY(bool lixeira READ lixeira NOTIFY refeicaoChanged)
    Q_PROPERTY(qreal lixeiraY READ lixeiraY NOTIFY refeicaoChanged)
    Q_PROPERTY(qreal tampa READ tampa NOTIFY refeicaoChanged) // degrees
    Q_PROPERTY(QString lixo READ lixo NOTIFY refeicaoChanged) // "papel", "latinha", "saco" in flight, or ""
    Q_PROPERTY(QVector3D lixoPosicao READ lixoPosicao NOTIFY refeicaoChanged)
    Q_PROPERTY(QVector3D lixoRotacao READ lixoRotacao NOTIFY refeicaoChanged) // degrees
    Q_PROPERTY(qreal lixoEscala READ lixoEscala NOTIFY refeicaoChanged)
    // Each crumb as (x, y, z, opacity); crumb i takes colour i mod 4.
    Q_PROPERTY(QVariantList farelos READ farelos NOTIFY farelosChanged)

public:
    explicit VistaMascote(QQuickItem *parent = nullptr);

    // The launch arguments the mascots read at creation ("--demo-comer",
    // "--demo-triste", "--demo-carregando"); the process's own by default.
    static void usarArgumentos(const QStringList &argumentos);

    int humor() const { return m_humor; }
    void setHumor(int humor);
    QString fonteModelo() const { return m_fonteModelo; }
    void setFonteModelo(const QString &fonte);
    bool temModelo() const { return m_modelo != nullptr; }
    QVariantList partes() const;
    bool parado() const { return m_cerebro.parado(); }

    QVector3D raizPosicao() const { return pose().raizPosicao; }
    QVector3D raizRotacao() const;
    QVector3D raizEscala() const { return pose().raizEscala; }
    QString olho() const { return pose().olho; }
    QString boca() const { return pose().boca; }
    QVector3D olhoPosicao() const { return QVector3D(float(pose().olhoX), 0, float(pose().olhoY)); }
    qreal giro() const;
    qreal brilho() const { return pose().brilho; }
    qreal sombraEscala() const { return pose().sombraEscala; }
    qreal sombraX() const { return pose().sombraX; }
    qreal sombraOpacidade() const { return pose().sombraOpacidade; }
    QVector2D lagrimaE() const { return lagrima(0); }
    QVector2D lagrimaD() const { return lagrima(1); }
    bool lixeira() const { return pose().lixeira; }
    qreal lixeiraY() const { return pose().lixeiraY; }
    qreal tampa() const;
    QString lixo() const;
    QVector3D lixoPosicao() const { return pose().voo ? pose().voo->posicao : QVector3D(); }
    QVector3D lixoRotacao() const;
    qreal lixoEscala() const { return pose().voo ? pose().voo->escala : 0; }
    QVariantList farelos() const;

    const MascotBrain &cerebro() const { return m_cerebro; }
    MascotBrain &cerebro() { return m_cerebro; }
    // One frame, at the clock's present.
    void quadro();
    // Frames per second the loop runs at now; 0 when it is stopped.
    int taxa() const { return m_link.isActive() ? m_taxa : 0; }

    Q_INVOKABLE void cutucar();

signals:
    void humorChanged();
    void modeloChanged();
    // After every frame; the values below change only when they do.
    void quadroChanged();
    void raizChanged();
    void olhoChanged();
    void bocaChanged();
    void olhoPosicaoChanged();
    void giroChanged();
    void brilhoChanged();
    void sombraChanged();
    void lagrimasChanged();
    void refeicaoChanged();
    void farelosChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const MascotBrain::Pose &pose() const { return m_cerebro.pose(); }
    QVector2D lagrima(int i) const;
    void aplicarHumor();
    void ouvir(const QString &nome);
    void ligar(bool ligado);

    void avisar(const MascotBrain::Pose &antes);

    MascotBrain m_cerebro;
    int m_humor = 0;
    bool m_demoCarregando = false;
    QString m_fonteModelo = ModeloMascote::recurso;
    std::shared_ptr<const ModeloMascote> m_modelo;
    QTimer m_link;
    int m_taxa = 60;
};
