#pragma once

#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <QtQuick3D/QQuick3DGeometry>

#include <cstdint>
#include <vector>

// The one mesh every maze wall shares: a box with rounded edges and
// corners, one cell wide (the instances scale it by the cell size).
class WallGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    QML_ELEMENT

public:
    struct Vertex {
        QVector3D position;
        QVector3D normal;
    };
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
    };

    // A box of `size` centred on the origin whose edges and corners are
    // rounded with `radius` (at most half the smallest side), each quarter
    // circle cut into `quarterSegments` (an even number) equal steps of
    // angle. Normals are smooth and unit length; triangles wind
    // counter-clockwise seen from outside.
    static Mesh roundedBox(QVector3D size, float radius, int quarterSegments);

    // The wall of a cell of side 1: 0.94 × 0.94 × 0.55, rounded by 0.22.
    static Mesh wall();

    explicit WallGeometry(QQuick3DObject *parent = nullptr);
};
