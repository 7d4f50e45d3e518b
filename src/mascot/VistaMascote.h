#pragma once

#include "MascotBrain.h"
#include "MascotModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVector2D>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <memory>

// One mascot on screen: it runs the frame loop (60 frames a second, 24 while
// the application is in the background; softwareRate under a software
// rasteriser) as long as it is in a window, pokes
// the mascot on a click, hears the two notifications and hands the scene
// each frame's pose. The scene (Mascote3D) only binds to these values.
class VistaMascote : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(VistaMascote)

    // Mascote3D.Humor: Normal, Trabalhando, Comendo, Feliz.
    Q_PROPERTY(int humor READ humor WRITE setHumor NOTIFY humorChanged)
    Q_PROPERTY(QString modelSource READ modelSource WRITE setModelSource NOTIFY modelChanged)
    Q_PROPERTY(bool hasModel READ hasModel NOTIFY modelChanged)
    // Each: {partIndex, name, material, eye, position}; eye names the expression of an eye node.
    Q_PROPERTY(QVariantList parts READ parts NOTIFY modelChanged)
    Q_PROPERTY(bool parado READ parado CONSTANT)
    // A software rasteriser draws the window (read once at creation): the
    // scene leaves out the key light's shadow map and multisampling, and
    // the model is the lean one.
    Q_PROPERTY(bool software READ software CONSTANT)

    Q_PROPERTY(QVector3D rootPosition READ rootPosition NOTIFY rootChanged)
    Q_PROPERTY(QVector3D rootRotation READ rootRotation NOTIFY rootChanged) // degrees
    Q_PROPERTY(QVector3D rootScale READ rootScale NOTIFY rootChanged)
    Q_PROPERTY(QString eye READ eye NOTIFY eyeChanged)
    Q_PROPERTY(QString mouth READ mouth NOTIFY mouthChanged)
    Q_PROPERTY(QVector3D eyePosition READ eyePosition NOTIFY eyePositionChanged) // model space
    Q_PROPERTY(qreal giro READ giro NOTIFY giroChanged)                    // degrees
    Q_PROPERTY(qreal brilho READ brilho NOTIFY brilhoChanged)
    Q_PROPERTY(qreal shadowScale READ shadowScale NOTIFY shadowChanged)
    Q_PROPERTY(qreal shadowX READ shadowX NOTIFY shadowChanged)
    Q_PROPERTY(qreal shadowOpacity READ shadowOpacity NOTIFY shadowChanged)
    // (z, opacity) of the left and the right tear.
    Q_PROPERTY(QVector2D tearLeft READ tearLeft NOTIFY lagrimasChanged)
    Q_PROPERTY(QVector2D tearRight READ tearRight NOTIFY lagrimasChanged)
    Q_PROPERTY(bool lixeira READ lixeira NOTIFY refeicaoChanged)
    Q_PROPERTY(qreal canY READ canY NOTIFY refeicaoChanged)
    Q_PROPERTY(qreal tampa READ tampa NOTIFY refeicaoChanged) // degrees
    Q_PROPERTY(QString lixo READ lixo NOTIFY refeicaoChanged) // "papel", "latinha", "saco" in flight, or ""
    Q_PROPERTY(QVector3D litterPosition READ litterPosition NOTIFY refeicaoChanged)
    Q_PROPERTY(QVector3D litterRotation READ litterRotation NOTIFY refeicaoChanged) // degrees
    Q_PROPERTY(qreal litterScale READ litterScale NOTIFY refeicaoChanged)
    // Each crumb as (x, y, z, opacity); crumb i takes colour i mod 4.
    Q_PROPERTY(QVariantList farelos READ farelos NOTIFY farelosChanged)

public:
    explicit VistaMascote(QQuickItem *parent = nullptr);
    ~VistaMascote() override;

    // The launch arguments the mascots read at creation ("--demo-comer",
    // "--demo-triste", "--demo-carregando"); the process's own by default.
    static void useArguments(const QStringList &args);

    int humor() const { return m_humor; }
    void setHumor(int humor);
    QString modelSource() const { return m_modelSource; }
    void setModelSource(const QString &source);
    bool hasModel() const { return m_model != nullptr; }
    QVariantList parts() const;
    bool parado() const { return m_brain.parado(); }
    bool software() const { return m_software; }

    // Under a software rasteriser every frame of the window is drawn on the
    // processor, about 45 ms of it with two mascots: at this rate an idle
    // window keeps under a quarter of a core, and the slow breathing still
    // reads as motion.
    static constexpr int softwareRate = 5;

    QVector3D rootPosition() const { return pose().rootPosition; }
    QVector3D rootRotation() const;
    QVector3D rootScale() const { return pose().rootScale; }
    QString eye() const { return pose().eye; }
    QString mouth() const { return pose().mouth; }
    QVector3D eyePosition() const { return QVector3D(float(pose().olhoX), 0, float(pose().olhoY)); }
    qreal giro() const;
    qreal brilho() const { return pose().brilho; }
    qreal shadowScale() const { return pose().shadowScale; }
    qreal shadowX() const { return pose().shadowX; }
    qreal shadowOpacity() const { return pose().shadowOpacity; }
    QVector2D tearLeft() const { return tear(0); }
    QVector2D tearRight() const { return tear(1); }
    bool lixeira() const { return pose().lixeira; }
    qreal canY() const { return pose().canY; }
    qreal tampa() const;
    QString lixo() const;
    QVector3D litterPosition() const { return pose().voo ? pose().voo->position : QVector3D(); }
    QVector3D litterRotation() const;
    qreal litterScale() const { return pose().voo ? pose().voo->escala : 0; }
    QVariantList farelos() const;

    const MascotBrain &brain() const { return m_brain; }
    MascotBrain &brain() { return m_brain; }
    // One frame, at the clock's present.
    void quadro();
    // Frames per second the loop runs at now; 0 when it is stopped.
    int rate() const;

    Q_INVOKABLE void cutucar();

signals:
    void humorChanged();
    void modelChanged();
    // After every frame; the values below change only when they do.
    void quadroChanged();
    void rootChanged();
    void eyeChanged();
    void mouthChanged();
    void eyePositionChanged();
    void giroChanged();
    void brilhoChanged();
    void shadowChanged();
    void lagrimasChanged();
    void refeicaoChanged();
    void farelosChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void releaseResources() override;

private:
    class Ticker;

    const MascotBrain::Pose &pose() const { return m_brain.pose(); }
    QVector2D tear(int i) const;
    void applyHumor();
    void listen(const QString &name);
    void ligar(bool attached);
    int wantedRate(bool active) const;
    static void waitForFrameInFlight(QQuickWindow *window);

    void notify();

    MascotBrain m_brain;
    int m_humor = 0;
    bool m_demoLoading = false;
    QString m_modelSource = MascotModel::resource;
    std::shared_ptr<const MascotModel> m_model;
    // The pose the scene was last told of, per group of values.
    MascotBrain::Pose m_shown;
    const bool m_software;
    int m_rate;
    QPointer<QQuickWindow> m_window;
};
