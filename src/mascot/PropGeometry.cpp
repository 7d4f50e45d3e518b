#include "PropGeometry.h"

#include "MascotDrawings.h"

#include <QHash>

void PropGeometry::setProp(const QString &prop)
{
    if (prop == m_prop)
        return;
    m_prop = prop;
    rebuild();
    emit changed();
}

void PropGeometry::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    rebuild();
    emit changed();
}

Voxels::Mesh PropGeometry::build() const
{
    static QHash<QString, Voxels::Mesh> feitas;
    const QString chave = m_prop + QLatin1Char('|') + m_color.name();
    if (const auto it = feitas.constFind(chave); it != feitas.constEnd())
        return *it;
    // Faces between two voxels of the prop are hidden whatever their colour.
    const MascotDrawings::Prop &o = MascotDrawings::objeto(m_prop);
    std::vector<QVector3D> todos, desta;
    for (const MascotDrawings::Voxel &v : o.voxels) {
        todos.emplace_back(float(v.x), float(v.y), float(v.z));
        if (v.cor == m_color)
            desta.emplace_back(float(v.x), float(v.y), float(v.z));
    }
    const Voxels::Mesh m = Voxels::caixas(desta, QVector3D(1, 1, 1), todos);
    feitas.insert(chave, m);
    return m;
}
