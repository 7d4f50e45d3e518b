#pragma once

#include "Voxels.h"

#include <QtQuick3D/QQuick3DGeometry>

// A mesh of positions and normals with 32-bit indices, built once the QML
// object is complete and again whenever one of its inputs changes.
class MeshGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MeshGeometry)

public:
    explicit MeshGeometry(QQuick3DObject *parent = nullptr) : QQuick3DGeometry(parent) {}

protected:
    void componentComplete() override;
    // Called after a change of input; rebuilds only once complete.
    void rebuild();
    virtual Voxels::Mesh build() const = 0;

private:
    bool m_complete = false;
};
