/*
 * Copies the scene's cloth into one interleaved vertex buffer and one index buffer and hands both
 * to Qt Quick 3D. A new scene, a change of side and each frame signal end in the same full
 * rebuild, so there is no partial update to keep consistent.
 */
#include "ClothGeometry.h"

#include "OnboardingScene.h"

#include <cstring>

ClothGeometry::ClothGeometry(QQuick3DObject *parent)
    : QQuick3DGeometry(parent)
{
}

void ClothGeometry::setScene(OnboardingScene *scene)
{
    if (scene == m_scene)
        return;
    // Without this, frames of the scene left behind would go on rebuilding the mesh.
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
    m_scene = scene;
    if (m_scene)
        connect(m_scene, &OnboardingScene::frame, this, &ClothGeometry::rebuild);
    rebuild();
    emit sceneChanged();
}

void ClothGeometry::setBack(bool back)
{
    if (back == m_back)
        return;
    m_back = back;
    rebuild();
    emit sceneChanged();
}

void ClothGeometry::rebuild()
{
    // A hidden cloth is skipped only once a mesh exists, so the first rebuild goes ahead even
    // while it is hidden.
    if (!m_scene || (!m_scene->clothVisible() && !m_vertices.isEmpty()))
        return;
    const Pano &pano = m_scene->logic().pano;
    const std::vector<uint32_t> &idx = m_scene->clothIndices();
    const std::vector<Pano::V3> &normals = m_scene->clothNormals();
    // The loop below reads one normal per point; until the two counts agree the previous mesh
    // stays.
    if (normals.size() != size_t(pano.n))
        return;
    const float sign = m_back ? -1.0f : 1.0f;

    // Eight floats, 32 bytes a vertex: position at 0, normal at 12, texture coordinates at 24, the
    // offsets given to addAttribute below.
    constexpr int stride = 8 * sizeof(float);
    m_vertices.resize(qsizetype(pano.n) * stride);
    float *v = reinterpret_cast<float *>(m_vertices.data());
    for (int i = 0; i < pano.n; ++i) {
        const Pano::V3 &p = pano.pos[size_t(i)];
        const Pano::V3 &nm = normals[size_t(i)];
        // An x of -W/2 gives 0 and W/2 gives 1; vertically it is flipped, a y of H/2 giving 0.
        const Pano::V3 &c = pano.casa[size_t(i)];
        *v++ = p.x;
        *v++ = p.y;
        *v++ = p.z;
        *v++ = sign * nm.x;
        *v++ = sign * nm.y;
        *v++ = sign * nm.z;
        *v++ = c.x / pano.W + 0.5f;
        *v++ = 0.5f - c.y / pano.H;
    }
    m_indices.resize(qsizetype(idx.size() * sizeof(uint32_t)));
    if (!idx.empty())
        std::memcpy(m_indices.data(), idx.data(), size_t(m_indices.size()));

    // Drops the attributes of the last rebuild, which would otherwise pile up by four each time.
    clear();
    setStride(stride);
    setPrimitiveType(QQuick3DGeometry::PrimitiveType::Triangles);
    addAttribute(QQuick3DGeometry::Attribute::PositionSemantic, 0, QQuick3DGeometry::Attribute::F32Type);
    addAttribute(QQuick3DGeometry::Attribute::NormalSemantic, 12, QQuick3DGeometry::Attribute::F32Type);
    addAttribute(QQuick3DGeometry::Attribute::TexCoord0Semantic, 24, QQuick3DGeometry::Attribute::F32Type);
    addAttribute(QQuick3DGeometry::Attribute::IndexSemantic, 0, QQuick3DGeometry::Attribute::U32Type);
    setBounds(QVector3D(-pano.W, -pano.H, -10), QVector3D(pano.W, pano.H, pano.D));
    setVertexData(m_vertices);
    setIndexData(m_indices);
    update();
}
