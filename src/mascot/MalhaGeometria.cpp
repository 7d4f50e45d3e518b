/*
 * Turns the mesh returned by construir() into Qt Quick 3D vertex and index buffers, starting only
 * once the component is complete.
 */
#include "MalhaGeometria.h"

void MalhaGeometria::componentComplete()
{
    QQuick3DGeometry::componentComplete();
    m_completo = true;
    refazer();
}

void MalhaGeometria::refazer()
{
    if (!m_completo)
        return;
    const Voxels::Malha m = construir();
    clear();
    setStride(Voxels::passo);
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    // Each vertex interleaves three position floats with its normal, hence this offset.
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    setVertexData(m.vertices);
    setIndexData(m.indices);
    setBounds(m.minimo, m.maximo);
    update();
}
