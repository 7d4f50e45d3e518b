#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DGeometry>

#include "OnboardingScene.h"

// The cloth's mesh, rebuilt from the cloth every frame while it is shown:
// positions, normals (negated for the back) and the fixed texture
// coordinates, with the triangles that are still whole.
class ClothGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OnboardingScene *scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(bool back READ back WRITE setBack NOTIFY sceneChanged)

public:
    explicit ClothGeometry(QQuick3DObject *parent = nullptr);
    OnboardingScene *scene() const { return m_scene; }
    void setScene(OnboardingScene *scene);
    bool back() const { return m_back; }
    void setBack(bool back);

signals:
    void sceneChanged();

private:
    void rebuild();

    OnboardingScene *m_scene = nullptr;
    bool m_back = false;
    QByteArray m_vertices;
    QByteArray m_indices;
};
