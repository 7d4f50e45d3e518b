#pragma once

#include <QByteArray>
#include <QString>
#include <QVector3D>

#include <optional>
#include <vector>

// The character's model file: a tree of named nodes, each optionally with a
// mesh and the name of its material. The build's generator writes it; the
// mascot reads it at start.
struct MeshNode {
    QString name;
    int parent = -1; // index of the parent node, −1 for a root
    QVector3D position;
    QString material; // empty: the node has no mesh
    QByteArray vertices; // six floats a vertex: position, normal
    QByteArray indices;  // 32-bit
    QVector3D boundsMin;
    QVector3D boundsMax;
};

namespace Mesh {

[[nodiscard]] QByteArray write(const std::vector<MeshNode> &nodes);
// Nothing when the bytes are not a whole, consistent model file.
[[nodiscard]] std::optional<std::vector<MeshNode>> read(const QByteArray &bytes);

} // namespace Mesh
