/*
 * Turns a list of mesh nodes into one byte stream and back through QDataStream. Both directions
 * handle the fields in the same order and under the same stream version, so a change to one must
 * be made in the other. Reading gives up at the first inconsistency, so a caller gets either the
 * complete list or nothing.
 */
#include "Mesh.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x5652'4C4D; // "VRLM"
constexpr quint16 kVersion = 1;
constexpr qsizetype kVertexBytes = 6 * qsizetype(sizeof(float));

} // namespace

namespace Mesh {

QByteArray write(const std::vector<MeshNode> &nodes)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << quint32(nodes.size());
    for (const MeshNode &n : nodes)
        s << n.name << qint32(n.parent) << n.position << n.material << n.vertices << n.indices << n.boundsMin << n.boundsMax;
    return bytes;
}

std::optional<std::vector<MeshNode>> read(const QByteArray &bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    s >> magic >> version >> count;
    // The count is capped before the vector is allocated, so a damaged header cannot ask for a
    // huge one.
    if (s.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count > 4096)
        return std::nullopt;
    std::vector<MeshNode> nodes(count);
    for (quint32 i = 0; i < count; ++i) {
        MeshNode &n = nodes[i];
        qint32 parent = -1;
        s >> n.name >> parent >> n.position >> n.material >> n.vertices >> n.indices >> n.boundsMin >> n.boundsMax;
        // A parent must come earlier in the list, which rules out cycles: node 0 can only have -1,
        // node 3 anything from -1 to 2.
        if (s.status() != QDataStream::Ok || parent < -1 || parent >= qint32(i))
            return std::nullopt;
        n.parent = parent;
        // Every index must name a vertex of its own mesh.
        if (n.vertices.size() % kVertexBytes != 0 || n.indices.size() % qsizetype(sizeof(quint32)) != 0)
            return std::nullopt;
        // A vertex takes 24 bytes, so 96 bytes make 4 vertices and an index of 4 is already
        // rejected.
        const quint32 vertices = quint32(n.vertices.size() / kVertexBytes);
        const auto *idx = reinterpret_cast<const quint32 *>(n.indices.constData());
        for (qsizetype k = 0; k < n.indices.size() / qsizetype(sizeof(quint32)); ++k) {
            if (idx[k] >= vertices)
                return std::nullopt;
        }
    }
    // Bytes left over after the last node also make the input invalid.
    if (!s.atEnd())
        return std::nullopt;
    return nodes;
}

} // namespace Mesh
