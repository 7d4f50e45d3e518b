/*
 * Builds the instance table for the walls, or for the crumbs of one extension, from the scene's
 * live maze. A new scene or kind marks the table dirty, as does each frame while the maze shows,
 * and Qt Quick 3D then asks getInstanceBuffer for a fresh one.
 */
#include "MazeInstances.h"

#include "OnboardingScene.h"

void MazeInstances::setScene(OnboardingScene *scene)
{
    if (scene == m_scene)
        return;
    if (m_scene)
        disconnect(m_scene, nullptr, this, nullptr);
    m_scene = scene;
    if (m_scene) {
        connect(m_scene, &OnboardingScene::frame, this, [this] {
            if (m_scene->mazeVisible())
                markDirty();
        });
        // Hiding needs its own mark: the frame handler no longer sets one by then, and the rebuild
        // is what empties the table.
        connect(m_scene, &OnboardingScene::mazeVisibleChanged, this, &MazeInstances::markDirty);
    }
    markDirty();
    emit changed();
}

void MazeInstances::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    markDirty();
    emit changed();
}

QByteArray MazeInstances::getInstanceBuffer(int *instanceCount)
{
    QByteArray buffer;
    int count = 0;
    if (m_scene && m_scene->mazeVisible()) {
        const Labirinto &lab = m_scene->logic().lab;
        const bool walls = m_kind == QLatin1String("parede");
        const std::string ext = m_kind.toStdString();
        const float alpha = float(m_scene->fadeOpacity());
        // The wall mesh is one cell wide; the built-in rectangle is 100 units.
        const QVector3D size = walls ? QVector3D(1, 1, 1) * lab.cel : QVector3D(0.42f, 0.42f, 1) * lab.cel / 100;
        for (int r = 0; r < Labirinto::rows; ++r) {
            for (int c = 0; c < Labirinto::cols; ++c) {
                const Labirinto::C cel{c, r};
                // Walls are the cells that are not free. A crumb that passo has erased from
                // migalhas drops out at the next rebuild.
                if (walls ? lab.livre(cel) : (!lab.migalhas.count(cel) || Labirinto::crumbAt(cel).ext != ext))
                    continue;
                const auto xy = lab.centre(float(c), float(r));
                const auto [dz, s] = m_scene->entrance(cel);
                const QVector3D pos(xy[0], xy[1], lab.z + (walls ? 0 : lab.cel * 0.1f) + dz);
                const auto entry = calculateTableEntry(pos, size * s, QVector3D(), QColor::fromRgbF(1, 1, 1, alpha));
                buffer.append(reinterpret_cast<const char *>(&entry), sizeof(entry));
                ++count;
            }
        }
    }
    *instanceCount = count;
    return buffer;
}
