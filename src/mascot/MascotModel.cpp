#include "MascotModel.h"

#include "Mesh.h"

#include <QFile>
#include <QHash>

const QString MascotModel::recurso = QStringLiteral(":/qt/qml/Varrelo/Mascot/Mascote/varrelo.malha");
const QStringList MascotModel::expressoes{QStringLiteral("aberto"), QStringLiteral("feliz"),
                                            QStringLiteral("piscada")};

std::shared_ptr<const MascotModel> MascotModel::carregar(const QString &caminho)
{
    static QHash<QString, std::shared_ptr<const MascotModel>> lidos;
    if (const auto it = lidos.constFind(caminho); it != lidos.constEnd())
        return *it;

    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<std::vector<MeshNode>> nos = Mesh::ler(arquivo.readAll());
    if (!nos)
        return nullptr;

    int raiz = -1;
    for (int i = 0; i < int(nos->size()) && raiz < 0; ++i) {
        if ((*nos)[size_t(i)].nome == QLatin1String("Varrelo"))
            raiz = i;
    }
    if (raiz < 0)
        return nullptr;

    // Parents come before their children, so one pass finds every
    // descendant and its offset from "Varrelo", which is placed at the origin.
    auto modelo = std::make_shared<MascotModel>();
    std::vector<bool> dentro(nos->size(), false);
    std::vector<QVector3D> offset(nos->size());
    dentro[size_t(raiz)] = true;
    for (int i = 0; i < int(nos->size()); ++i) {
        const MeshNode &n = (*nos)[size_t(i)];
        if (i != raiz) {
            if (n.pai < 0 || !dentro[size_t(n.pai)])
                continue;
            dentro[size_t(i)] = true;
            offset[size_t(i)] = offset[size_t(n.pai)] + n.posicao;
        }
        if (n.material.isEmpty() || n.indices.isEmpty())
            continue;
        Part p{n.nome, n.material, QString(), offset[size_t(i)], n.vertices, n.indices, n.minimo, n.maximo};
        if (n.pai == raiz) {
            for (const QString &e : expressoes) {
                if (n.nome == QLatin1String("Olho_E_") + e || n.nome == QLatin1String("Olho_D_") + e)
                    p.eye = e;
            }
        }
        modelo->m_partes.push_back(std::move(p));
    }
    lidos.insert(caminho, modelo);
    return modelo;
}
