#include "WallGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

WallGeometry::Mesh WallGeometry::roundedBox(QVector3D size, float radius, int quarterSegments)
{
    const QVector3D half = size / 2;
    radius = std::clamp(radius, 0.0f, std::min({half.x(), half.y(), half.z()}));
    const QVector3D inner = half - QVector3D(radius, radius, radius);

    // Along one axis of a face, from the negative side to the positive one:
    // the rounded strip, the flat middle, the other rounded strip, each
    // point as (edge of the flat part, tangent past it). A face holds half
    // of each quarter circle: tangent tan(θ) lands at angle θ on the rounding.
    const int k = std::max(1, quarterSegments / 2);
    std::vector<float> steps; // tan(θ) for θ from 0 to 45°
    for (int j = 0; j <= k; ++j)
        steps.push_back(std::tan(float(j) / float(k) * std::numbers::pi_v<float> / 4));
    const auto coordinates = [&](float flat) {
        std::vector<std::pair<float, float>> out;
        for (int j = k; j >= 0; --j)
            out.emplace_back(-flat, -steps[size_t(j)]);
        for (int j = 0; j <= k; ++j)
            out.emplace_back(flat, steps[size_t(j)]);
        return out;
    };

    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const auto us = coordinates(inner[u]), vs = coordinates(inner[v]);
        for (const float sign : {1.0f, -1.0f}) {
            const auto first = uint32_t(mesh.vertices.size());
            for (const auto &[bFlat, bTangent] : vs) {
                for (const auto &[aFlat, aTangent] : us) {
                    // The point on the inner box and the way out of it.
                    QVector3D core, out;
                    core[axis] = sign * inner[axis];
                    out[axis] = sign;
                    core[u] = aFlat;
                    out[u] = aTangent;
                    core[v] = bFlat;
                    out[v] = bTangent;
                    const QVector3D normal = out.normalized();
                    mesh.vertices.push_back({core + normal * radius, normal});
                }
            }
            const auto nu = uint32_t(us.size());
            for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
                for (uint32_t i = 0; i + 1 < nu; ++i) {
                    const uint32_t a = first + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
                    // u × v is +axis: counter-clockwise from outside on the
                    // positive face, the other way round on the negative one.
                    if (sign > 0)
                        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
                    else
                        mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
                }
            }
        }
    }
    return mesh;
}

WallGeometry::Mesh WallGeometry::wall()
{
    return roundedBox(QVector3D(0.94f, 0.94f, 0.55f), 0.22f, 6);
}

WallGeometry::WallGeometry(QQuick3DObject *parent) : QQuick3DGeometry(parent)
{
    const Mesh mesh = wall();
    QByteArray vertices(reinterpret_cast<const char *>(mesh.vertices.data()),
                        qsizetype(mesh.vertices.size() * sizeof(Vertex)));
    QByteArray indices(reinterpret_cast<const char *>(mesh.indices.data()),
                       qsizetype(mesh.indices.size() * sizeof(uint32_t)));
    static_assert(sizeof(Vertex) == 6 * sizeof(float));
    setStride(sizeof(Vertex));
    setPrimitiveType(QQuick3DGeometry::PrimitiveType::Triangles);
    addAttribute(QQuick3DGeometry::Attribute::PositionSemantic, 0, QQuick3DGeometry::Attribute::F32Type);
    addAttribute(QQuick3DGeometry::Attribute::NormalSemantic, 12, QQuick3DGeometry::Attribute::F32Type);
    addAttribute(QQuick3DGeometry::Attribute::IndexSemantic, 0, QQuick3DGeometry::Attribute::U32Type);
    QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Vertex &v : mesh.vertices)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v.position[i]);
            hi[i] = std::max(hi[i], v.position[i]);
        }
    setBounds(lo, hi);
    setVertexData(vertices);
    setIndexData(indices);
}
