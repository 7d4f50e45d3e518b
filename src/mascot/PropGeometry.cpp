/*
 * Builds the mesh of one prop's voxels in a single colour, and builds it again when the prop or
 * the colour changes. Finished meshes stay in a static hash for the rest of the process, shared by
 * every instance with the same pair.
 */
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
    static QHash<QString, Voxels::Mesh> built;
    // The key joins both inputs: "tampa" in pure red gives "tampa|#ff0000". The hash has no lock,
    // so calls must stay on one thread.
    const QString key = m_prop + QLatin1Char('|') + m_color.name();
    if (const auto it = built.constFind(key); it != built.constEnd())
        return *it;
    // Faces between two voxels of the prop are hidden whatever their colour.
    const MascotDrawings::Prop &o = MascotDrawings::objeto(m_prop);
    std::vector<QVector3D> all, ofThisColour;
    for (const MascotDrawings::Voxel &v : o.voxels) {
        all.emplace_back(float(v.x), float(v.y), float(v.z));
        if (v.color == m_color)
            ofThisColour.emplace_back(float(v.x), float(v.y), float(v.z));
    }
    const Voxels::Mesh m = Voxels::boxes(ofThisColour, QVector3D(1, 1, 1), all);
    built.insert(key, m);
    return m;
}
