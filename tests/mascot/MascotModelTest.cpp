/*
 * Checks the loader for the mascot's 3D model on the two built-in files and on small ones written
 * by the tests. The built-in models are tested for their named parts and for a visor that lies
 * just behind the flat drawings of eyes, mouth and tears. Hand-made node lists go through
 * Mesh::write and a temporary file into the loader, showing which files it refuses and which nodes
 * it keeps.
 */
#include "MascotModel.h"
#include "Mesh.h"
#include "Voxels.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// Gives null for an unknown name. The result points into the model's parts, so the model must stay
// alive while it is used.
const MascotModel::Part *part(const MascotModel &m, const QString &name)
{
    for (const auto &p : m.parts()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

std::vector<QVector3D> positions(const MascotModel::Part &p)
{
    std::vector<QVector3D> r;
    const auto *f = reinterpret_cast<const float *>(p.vertices.constData());
    // Each vertex takes six floats and its position is the first three. A buffer of 72 bytes holds
    // 18 floats and gives three positions; an incomplete vertex at the end is skipped.
    for (qsizetype i = 0; i + 6 <= p.vertices.size() / qsizetype(sizeof(float)); i += 6)
        r.emplace_back(f[i], f[i + 1], f[i + 2]);
    return r;
}

QString writeFile(const QTemporaryDir &d, const char *name, const QByteArray &bytes)
{
    const QString path = d.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file object is destroyed on return, which flushes and closes it before the caller loads
    // the path.
    return path;
}

MeshNode emptyNode(const QString &name, int parent = -1, QVector3D position = {})
{
    return MeshNode{name, parent, position, {}, {}, {}, {}, {}};
}

MeshNode triangleNode(const QString &name, int parent)
{
    // Corners (0, 0, 0), (1, 0, 0) and (0, 0, 1), each followed by the direction (0, −1, 0), which
    // faces the front. QByteArray copies the bytes, so these local arrays may go away.
    const std::array<float, 18> v{0, 0, 0, 0, -1, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1, 0, -1, 0};
    const std::array<quint32, 3> i{0, 1, 2};
    return MeshNode{name, parent, {}, QStringLiteral("Corpo"),
                   QByteArray(reinterpret_cast<const char *>(v.data()), sizeof(v)),
                   QByteArray(reinterpret_cast<const char *>(i.data()), sizeof(i)), {}, {1, 0, 1}};
}

} // namespace

// The fine model and the lean one a software rasteriser draws.
class BuiltInModel : public ::testing::TestWithParam<QString>
{
};

INSTANTIATE_TEST_SUITE_P(MascotModel, BuiltInModel, ::testing::Values(MascotModel::resource, MascotModel::leanResource),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // Test names accept letters and digits but not the characters of a
                             // resource path, so each model gets a plain word.
                             return std::string(info.param == MascotModel::resource ? "fine" : "lean");
                         });

TEST_P(BuiltInModel, HasTheNamedPartsInPlace)
{
    const auto m = MascotModel::load(GetParam());
    ASSERT_TRUE(m);
    const auto *body = part(*m, "Corpo");
    const auto *visor = part(*m, "Visor");
    ASSERT_TRUE(body && visor);
    EXPECT_EQ(body->material, "Corpo");
    EXPECT_EQ(visor->material, "Visor");

    // Six eye nodes, left before right, each marked with its expression.
    QStringList eyes;
    for (const auto &p : m->parts()) {
        if (!p.eye.isEmpty())
            eyes << p.name;
    }
    // The order matters as well as the names, since the list is compared in the order of the
    // parts.
    EXPECT_EQ(eyes, QStringList({"Olho_E_aberto", "Olho_D_aberto", "Olho_E_feliz", "Olho_D_feliz", "Olho_E_piscada",
                                  "Olho_D_piscada"}));
    // Four-wide eyes sit half a unit left; the face moves them back.
    EXPECT_FLOAT_EQ((part(*m, "Olho_E_aberto")->boundsMin.x() + part(*m, "Olho_E_aberto")->boundsMax.x()) / 2, -4.5f);
    EXPECT_FLOAT_EQ((part(*m, "Olho_D_aberto")->boundsMin.x() + part(*m, "Olho_D_aberto")->boundsMax.x()) / 2, 3.5f);
    EXPECT_FLOAT_EQ((part(*m, "Olho_D_feliz")->boundsMin.x() + part(*m, "Olho_D_feliz")->boundsMax.x()) / 2, 4.0f);

    // The feet stand on the floor.
    float base = 0;
    for (const auto &p : m->parts())
        base = std::min(base, p.boundsMin.z());
    // The search starts at 0, so a model that doesn't reach below the origin fails here too.
    EXPECT_NEAR(base, -15.5, 0.15);
}

TEST_P(BuiltInModel, ItsVisorLiesJustBehindTheDrawnFace)
{
    const auto m = MascotModel::load(GetParam());
    ASSERT_TRUE(m);
    // Eyes: cells up to 2.5 from (±4, 0), their front at y −8.795.
    // Mouths: 8 wide, 4 tall around z −7.2, their front at y −9.62.
    // Tears: x ±5.5 from z −1.5 down, their front at y −10.
    int eyes = 0, mouths = 0;
    for (const QVector3D &p : positions(*part(*m, "Visor"))) {
        const float x = p.x(), y = p.y(), z = p.z();
        // Folds both eyes into one test: x = −5 and x = 5 each lie 1 from their eye's centre.
        if (std::abs(std::abs(x) - 4) <= 2.5f && std::abs(z) <= 3) {
            ++eyes;
            // The front is towards negative y, so a greater y lies behind the drawing. The second
            // limit keeps the visor from sinking so deep that the eyes would seem to float.
            EXPECT_GT(y, -8.795f) << x << " " << z;
            EXPECT_LT(y, -7.95f) << x << " " << z;
        }
        if (std::abs(x) <= 4 && z <= -5.2f && z >= -9.2f) {
            ++mouths;
            EXPECT_GT(y, -9.62f) << x << " " << z;
            EXPECT_LT(y, -8.8f) << x << " " << z;
        }
        if (std::abs(std::abs(x) - 5.5f) <= 0.5f && z <= -1.5f && z >= -9) {
            EXPECT_GT(y, -10.0f) << x << " " << z;
        }
    }
    // Without these counts, a visor with no vertices in the two areas would pass the loop
    // unchecked.
    EXPECT_GT(eyes, 50);
    EXPECT_GT(mouths, 50);
}

TEST(MascotModel, AMissingOrBrokenFileOrOneWithoutTheCharacterGivesNoModel)
{
    QTemporaryDir d;
    EXPECT_FALSE(MascotModel::load(d.filePath("nada.malha")));
    EXPECT_FALSE(MascotModel::load(writeFile(d, "lixo.malha", "isto não é um modelo")));

    // A well-formed file with a mesh, refused because no node is called Varrelo.
    const std::vector<MeshNode> withoutCharacter{emptyNode(QStringLiteral("Cena")),
                                                 triangleNode(QStringLiteral("Corpo"), 0)};
    EXPECT_FALSE(MascotModel::load(writeFile(d, "outro.malha", Mesh::write(withoutCharacter))));

    // This one does have the character, so the bad index is what gets it refused: 7 replaces the
    // first index of a triangle with three vertices.
    std::vector<MeshNode> broken{emptyNode(QStringLiteral("Varrelo")), triangleNode(QStringLiteral("Corpo"), 0)};
    quint32 outOfRange = 7;
    std::memcpy(broken[1].indices.data(), &outOfRange, sizeof(outOfRange));
    EXPECT_FALSE(MascotModel::load(writeFile(d, "quebrado.malha", Mesh::write(broken))));

    const QByteArray whole = Mesh::write(withoutCharacter);
    // Calls the reader directly, because the loader would refuse this file for its missing
    // character even if it were whole.
    EXPECT_FALSE(Mesh::read(whole.left(whole.size() - 3)));
}

TEST(MascotModel, OnlyNodesBelowTheCharacterCountAndTheyKeepTheirPlace)
{
    QTemporaryDir d;
    // Parents are given as places in this list, so inserting a node shifts the numbers of those
    // after it.
    std::vector<MeshNode> nodes{emptyNode(QStringLiteral("Cena")),
                                triangleNode(QStringLiteral("Chao"), 0),
                                emptyNode(QStringLiteral("Varrelo"), 0, {5, 5, 5}),
                                emptyNode(QStringLiteral("Braco"), 2, {1, 0, 0}),
                                triangleNode(QStringLiteral("Mao"), 3),
                                triangleNode(QStringLiteral("Olho_E_feliz"), 2)};
    nodes[4].position = {0, 0, 2};
    nodes[5].material = QString(); // an eye without a mesh is simply absent
    const auto m = MascotModel::load(writeFile(d, "arvore.malha", Mesh::write(nodes)));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->parts().size(), 1u);
    EXPECT_EQ(m->parts()[0].name, "Mao");
    // Mao's (0, 0, 2) is added to its parent's (1, 0, 0). The character's own (5, 5, 5) is left
    // out, so positions are relative to Varrelo, and Chao is dropped for lying beside it.
    EXPECT_EQ(m->parts()[0].position, QVector3D(1, 0, 2));
}
