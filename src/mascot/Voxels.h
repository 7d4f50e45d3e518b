#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <vector>

// Merged boxes: the pixel faces, the character's eyes and the meal props
// are each one mesh of many small boxes. Vertices are six floats (position,
// normal); indices are 32-bit.
namespace Voxels {

struct Mesh {
    QByteArray vertices;
    QByteArray indices;
    QVector3D boundsMin;
    QVector3D boundsMax;
    int indexCount() const { return int(indices.size() / int(sizeof(quint32))); }
};

constexpr int vertexStride = 6 * int(sizeof(float));

// Boxes of one size at the given centres. A face against another box (of
// the list, or of `neighbours` when given) is left out, since nobody sees it.
Mesh boxes(const std::vector<QVector3D> &centres, QVector3D size, const std::vector<QVector3D> &neighbours = {});

// The cells of a pixel drawing holding `marca`: row i (from the top) of n,
// column j of m, at (j − m/2 + 0.5, y, (n − 1)/2 − i), so the drawing is
// centred on x and z and lies in the plane y.
std::vector<QVector3D> desenho(const QStringList &lines, QChar marca, float y);

// Each row read backwards: the other eye of a drawn pair.
QStringList mirrored(const QStringList &lines);

} // namespace Voxels
