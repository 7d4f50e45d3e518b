/*
 * Produces the box mesh for the cells of a drawing that hold one mark, reusing a mesh already
 * built for the same inputs. A setter that sees a new value stores it, calls rebuild and emits
 * changed, in that order.
 */
#include "DrawingGeometry.h"

#include <QHash>

void DrawingGeometry::setLines(const QStringList &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    rebuild();
    emit changed();
}

void DrawingGeometry::setMark(const QString &mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    rebuild();
    emit changed();
}

void DrawingGeometry::setY(float y)
{
    if (y == m_y)
        return;
    m_y = y;
    rebuild();
    emit changed();
}

void DrawingGeometry::setDepth(float depth)
{
    if (depth == m_depth)
        return;
    m_depth = depth;
    rebuild();
    emit changed();
}

Voxels::Mesh DrawingGeometry::build() const
{
    // Every mascot on screen draws the same faces: build each mesh once.
    static QHash<QString, Voxels::Mesh> built;
    // A new property that affects the mesh has to join this key as well, or items that differ only
    // in it would share one mesh.
    const QString key = m_lines.join(QLatin1Char('/')) + QLatin1Char('|') + m_mark + QLatin1Char('|')
                          + QString::number(m_y) + QLatin1Char('|') + QString::number(m_depth);
    if (const auto it = built.constFind(key); it != built.constEnd())
        return *it;
    const QChar mark = m_mark.isEmpty() ? QChar() : m_mark.front();
    // The depth scales the boxes along y only, leaving x and z at one unit.
    const Voxels::Mesh m = Voxels::boxes(Voxels::desenho(m_lines, mark, m_y), QVector3D(1, m_depth, 1));
    built.insert(key, m);
    return m;
}
