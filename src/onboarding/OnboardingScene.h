#pragma once

#include "Clock.h"
#include "Variz.h"

#include <QObject>
#include <QQuaternion>
#include <QVariantList>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The onboarding scene for the views: runs the logic once per frame on the
// GUI thread (the view's frame animation calls tick) and hands QML what
// each node shows. Values that change every frame notify with `frame`;
// faces and visibility notify only when they change.
class OnboardingScene : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the onboarding")
    Q_DISABLE_COPY_MOVE(OnboardingScene)

    Q_PROPERTY(qreal sceneWidth READ sceneWidth CONSTANT)
    Q_PROPERTY(qreal sceneHeight READ sceneHeight CONSTANT)
    Q_PROPERTY(qreal distance READ distance CONSTANT)
    Q_PROPERTY(QString modelSource READ modelSource CONSTANT)
    Q_PROPERTY(bool hasModel READ hasModel CONSTANT)
    // Each: {partIndex, name, material, eye, position}.
    Q_PROPERTY(QVariantList mascotParts READ mascotParts CONSTANT)
    Q_PROPERTY(QStringList crumbExtensions READ crumbExtensions CONSTANT)
    Q_PROPERTY(QStringList junkPictures READ junkPictures CONSTANT)
    Q_PROPERTY(qreal cellSize READ cellSize CONSTANT)
    Q_PROPERTY(int flyingSlotCount READ flyingSlotCount CONSTANT)

    Q_PROPERTY(QVector3D mascotPosition READ mascotPosition NOTIFY frame)
    Q_PROPERTY(QQuaternion mascotRotation READ mascotRotation NOTIFY frame)
    Q_PROPERTY(QVector3D mascotScale READ mascotScale NOTIFY frame)
    Q_PROPERTY(QString eye READ eye NOTIFY eyeChanged)
    Q_PROPERTY(QString mouth READ mouth NOTIFY mouthChanged)
    Q_PROPERTY(bool clothVisible READ clothVisible NOTIFY clothVisibleChanged)
    Q_PROPERTY(qreal clothOpacity READ clothOpacity NOTIFY frame)
    Q_PROPERTY(bool mazeVisible READ mazeVisible NOTIFY mazeVisibleChanged)
    // Junk and maze fading out on the way to the permission step.
    Q_PROPERTY(qreal fadeOpacity READ fadeOpacity NOTIFY frame)
    // Per junk item: {visible, position, rotation, scale}.
    Q_PROPERTY(QVariantList junk READ junk NOTIFY frame)
    // Per flying slot: {visible, picture, position, rotation, scale, side}.
    Q_PROPERTY(QVariantList flying READ flying NOTIFY frame)
    // The two cans and the two pop-ups: {visible, position, rotation, scale}.
    Q_PROPERTY(QVariantList cans READ cans NOTIFY frame)
    Q_PROPERTY(QVariantList popups READ popups NOTIFY frame)
    Q_PROPERTY(bool software READ software CONSTANT)

public:
    static constexpr int flyingSlots = 32;

    OnboardingScene(float W, float H, EstadoOnboarding *estado, Variz::Environment env,
                    QObject *parent = nullptr);

    Variz &logic() { return *m_logic; }
    const Variz &logic() const { return *m_logic; }

    // Seconds on the scene's clock: the application's, which every motion
    // runs on (window tests move it one step a frame).
    double now() const { return double(Clock::current().nowMs() - m_startMs) / 1000 + 1; }
    void comecar() { m_logic->comecar(now()); publish(); }
    void comecarNaPermissao() { m_logic->comecarNaPermissao(now()); publish(); }
    // One frame at the clock's present.
    Q_INVOKABLE void tick();
    void tickAt(double T);

    qreal sceneWidth() const { return m_logic->W; }
    qreal sceneHeight() const { return m_logic->H; }
    qreal distance() const { return m_logic->D; }
    QString modelSource() const;
    bool hasModel() const { return !m_parts.isEmpty(); }
    QVariantList mascotParts() const { return m_parts; }
    QStringList crumbExtensions() const;
    QStringList junkPictures() const;
    qreal cellSize() const { return m_logic->lab.cel; }
    int flyingSlotCount() const { return flyingSlots; }
    // Whether a software rasteriser draws the scene, where the light's
    // shadows and multisampling cost most of a frame.
    bool software() const;

    QVector3D mascotPosition() const { return m_logic->critterPosition; }
    QQuaternion mascotRotation() const { return m_logic->critterRotation; }
    QVector3D mascotScale() const { return m_logic->critterScale; }
    QString eye() const { return m_eye; }
    QString mouth() const { return m_mouth; }
    bool clothVisible() const { return m_clothVisible; }
    qreal clothOpacity() const { return m_logic->clothOpacity; }
    bool mazeVisible() const { return m_mazeVisible; }
    qreal fadeOpacity() const;
    QVariantList junk() const { return m_junk; }
    QVariantList flying() const { return m_flying; }
    QVariantList cans() const { return m_cans; }
    QVariantList popups() const { return m_popups; }

    // The cloth's whole triangles and its normals, made once per frame
    // for both faces.
    const std::vector<uint32_t> &clothIndices() const { return m_clothIndices; }
    const std::vector<Pano::V3> &clothNormals() const { return m_clothNormals; }

    // Entrance of a maze node built at `inicio`: (depth offset, scale).
    std::pair<float, float> entrance(Labirinto::C cel) const;

signals:
    void frame();
    void eyeChanged();
    void mouthChanged();
    void clothVisibleChanged();
    void mazeVisibleChanged();

private:
    void publish();
    QVariantList makeJunk() const;
    QVariantList makeFlying() const;
    QVariantList makeCans() const;
    QVariantList makePopups() const;

    std::unique_ptr<Variz> m_logic;
    qint64 m_startMs;
    QVariantList m_parts;
    QString m_eye;
    QString m_mouth = QStringLiteral("x");
    bool m_clothVisible = true;
    bool m_mazeVisible = false;
    std::vector<uint32_t> m_clothIndices;
    std::vector<Pano::V3> m_clothNormals;
    // Made once per frame, read by every delegate.
    QVariantList m_junk, m_flying, m_cans, m_popups;
};
