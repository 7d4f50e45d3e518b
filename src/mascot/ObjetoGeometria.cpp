/*
 * Builds the mesh of one prop's voxels in a single colour, and builds it again when the prop or
 * the colour changes. Finished meshes stay in a static hash for the rest of the process, shared by
 * every instance with the same pair.
 */
#include "ObjetoGeometria.h"

#include "Desenhos.h"

#include <QHash>

void ObjetoGeometria::setObjeto(const QString &objeto)
{
    if (objeto == m_objeto)
        return;
    m_objeto = objeto;
    refazer();
    emit mudou();
}

void ObjetoGeometria::setCor(const QColor &cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    refazer();
    emit mudou();
}

Voxels::Malha ObjetoGeometria::construir() const
{
    static QHash<QString, Voxels::Malha> feitas;
    // The key joins both inputs: "tampa" in pure red gives "tampa|#ff0000". The hash has no lock,
    // so calls must stay on one thread.
    const QString chave = m_objeto + QLatin1Char('|') + m_cor.name();
    if (const auto it = feitas.constFind(chave); it != feitas.constEnd())
        return *it;
    // Faces between two voxels of the prop are hidden whatever their colour.
    const Desenhos::Objeto &o = Desenhos::objeto(m_objeto);
    std::vector<QVector3D> todos, desta;
    for (const Desenhos::Voxel &v : o.voxels) {
        todos.emplace_back(float(v.x), float(v.y), float(v.z));
        if (v.cor == m_cor)
            desta.emplace_back(float(v.x), float(v.y), float(v.z));
    }
    const Voxels::Malha m = Voxels::caixas(desta, QVector3D(1, 1, 1), todos);
    feitas.insert(chave, m);
    return m;
}
