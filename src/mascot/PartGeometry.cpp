/*
 * Supplies the mesh of one model part, chosen by source and index, and rebuilds when either
 * changes.
 */
#include "PartGeometry.h"

#include "MascotModel.h"

void PartGeometry::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    rebuild();
    emit changed();
}

void PartGeometry::setPartIndex(int partIndex)
{
    if (partIndex == m_partIndex)
        return;
    m_partIndex = partIndex;
    rebuild();
    emit changed();
}

Voxels::Mesh PartGeometry::build() const
{
    const std::shared_ptr<const MascotModel> model = MascotModel::load(m_source);
    // A model that did not load or an index outside its parts gives an empty mesh: with 6 parts, 0
    // to 5 are accepted.
    if (!model || m_partIndex < 0 || m_partIndex >= int(model->parts().size()))
        return {};
    const MascotModel::Part &p = model->parts()[size_t(m_partIndex)];
    return {p.vertices, p.indices, p.boundsMin, p.boundsMax};
}
