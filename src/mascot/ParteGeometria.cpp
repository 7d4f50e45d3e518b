/*
 * Supplies the mesh of one model part, chosen by fonte and indice, and rebuilds when either
 * changes.
 */
#include "ParteGeometria.h"

#include "ModeloMascote.h"

void ParteGeometria::setFonte(const QString &fonte)
{
    if (fonte == m_fonte)
        return;
    m_fonte = fonte;
    refazer();
    emit mudou();
}

void ParteGeometria::setIndice(int indice)
{
    if (indice == m_indice)
        return;
    m_indice = indice;
    refazer();
    emit mudou();
}

Voxels::Malha ParteGeometria::construir() const
{
    const std::shared_ptr<const ModeloMascote> modelo = ModeloMascote::carregar(m_fonte);
    // A model that did not load or an index outside its parts gives an empty mesh: with 6 parts, 0
    // to 5 are accepted.
    if (!modelo || m_indice < 0 || m_indice >= int(modelo->partes().size()))
        return {};
    const ModeloMascote::Parte &p = modelo->partes()[size_t(m_indice)];
    return {p.vertices, p.indices, p.minimo, p.maximo};
}
