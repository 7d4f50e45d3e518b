#pragma once

#include "Voxels.h"

#include <QtQuick3D/QQuick3DGeometry>

class QQuickItem;

// A mesh of positions and normals with 32-bit indices, built once the QML
// object is complete and again whenever one of its inputs changes.
class MeshGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MeshGeometry)

public:
    explicit MeshGeometry(QQuick3DObject *parent = nullptr);
    ~MeshGeometry() override;

    // Qt Quick 3D (6.4) keeps each built mesh in its window's cache under the
    // address of the geometry's render node, counted per View3D that drew
    // it, and frees it once no View3D counts it. A View3D that leaves the
    // window stays counted for the window's life, and a later geometry whose
    // node lands at one of those addresses, built the same number of times,
    // is drawn with the old mesh (a piece of the body in the eyes' white).
    // Every View3D at or below `item`, about to leave its window, takes its
    // meshes out of the cache with the window's next render job.
    static void releaseScenes(QQuickItem *item);

protected:
    void componentComplete() override;
    // Called after a change of input; rebuilds only once complete.
    void rebuild();
    virtual Voxels::Mesh build() const = 0;

private:
    bool m_complete = false;
};
