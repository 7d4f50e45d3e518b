/*
 * Loads a mesh file and gathers the drawable nodes below its "Varrelo" node into one shared,
 * constant model. Each part carries its offset from that node, summed down the tree. Callers get
 * null when the file cannot be opened or read, or has no such node.
 */
#include "MascotModel.h"

#include "Mesh.h"

#include <QFile>
#include <QHash>

const QString MascotModel::resource = QStringLiteral(":/qt/qml/Varrelo/Mascot/Mascote/varrelo.malha");
const QString MascotModel::leanResource = QStringLiteral(":/qt/qml/Varrelo/Mascot/Mascote/varrelo-lean.malha");
const QStringList MascotModel::expressions{QStringLiteral("aberto"), QStringLiteral("feliz"),
                                            QStringLiteral("piscada")};

std::shared_ptr<const MascotModel> MascotModel::load(const QString &path)
{
    // Only successful loads are kept, so a failed path is tried again on the next call. The hash
    // has no lock, so calls must stay on one thread.
    static QHash<QString, std::shared_ptr<const MascotModel>> loaded;
    if (const auto it = loaded.constFind(path); it != loaded.constEnd())
        return *it;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<std::vector<MeshNode>> nodes = Mesh::read(file.readAll());
    if (!nodes)
        return nullptr;

    int root = -1;
    for (int i = 0; i < int(nodes->size()) && root < 0; ++i) {
        if ((*nodes)[size_t(i)].name == QLatin1String("Varrelo"))
            root = i;
    }
    if (root < 0)
        return nullptr;

    // Parents come before their children, so one pass finds every
    // descendant and its offset from "Varrelo", which is placed at the origin.
    auto model = std::make_shared<MascotModel>();
    std::vector<bool> inside(nodes->size(), false);
    std::vector<QVector3D> offset(nodes->size());
    inside[size_t(root)] = true;
    for (int i = 0; i < int(nodes->size()); ++i) {
        const MeshNode &n = (*nodes)[size_t(i)];
        if (i != root) {
            // Skips other roots and branches outside "Varrelo".
            if (n.parent < 0 || !inside[size_t(n.parent)])
                continue;
            inside[size_t(i)] = true;
            offset[size_t(i)] = offset[size_t(n.parent)] + n.position;
        }
        // Checked after the offset is stored, because a node with nothing to draw may still have
        // children that need it.
        if (n.material.isEmpty() || n.indices.isEmpty())
            continue;
        Part p{n.name, n.material, QString(), offset[size_t(i)], n.vertices, n.indices, n.boundsMin, n.boundsMax};
        // Only direct children can be eyes; other parts keep an empty expression.
        if (n.parent == root) {
            for (const QString &e : expressions) {
                if (n.name == QLatin1String("Olho_E_") + e || n.name == QLatin1String("Olho_D_") + e)
                    p.eye = e;
            }
        }
        model->m_parts.push_back(std::move(p));
    }
    loaded.insert(path, model);
    return model;
}
