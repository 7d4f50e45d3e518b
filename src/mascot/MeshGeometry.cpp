#include "MeshGeometry.h"

void MeshGeometry::componentComplete()
{
    QQuick3DGeometry::componentComplete();
    m_complete = true;
    rebuild();
}

void MeshGeometry::rebuild()
{
    if (!m_complete)
        return;
    const Voxels::Mesh m = build();
    clear();
    setStride(Voxels::vertexStride);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setVertexData(m.vertices);
    setIndexData(m.indices);
    setBounds(m.boundsMin, m.boundsMax);
    update();
}
