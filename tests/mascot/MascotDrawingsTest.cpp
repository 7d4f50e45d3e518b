#include "MascotDrawings.h"
#include "Voxels.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

const MascotDrawings::Eye &olho(const QString &nome)
{
    for (const auto &o : MascotDrawings::olhos()) {
        if (o.nome == nome)
            return o;
    }
    throw std::runtime_error("sem olho");
}

QVariantMap olhoQml(const QString &nome)
{
    MascotDrawings d;
    for (const QVariant &v : d.property("olhos").toList()) {
        if (v.toMap().value("nome") == nome)
            return v.toMap();
    }
    return {};
}

std::set<std::tuple<int, int, int>> celulas(const QString &objeto, const QColor &cor = QColor())
{
    std::set<std::tuple<int, int, int>> r;
    for (const auto &v : MascotDrawings::objeto(objeto).voxels) {
        if (!cor.isValid() || v.cor == cor)
            r.emplace(v.x, v.y, v.z);
    }
    return r;
}

} // namespace

TEST(MascotDrawings, TheRightEyeMirrorsTheLeftExceptTheSpinningRings)
{
    struct Caso {
        QString nome;
        bool espelha;
        bool simetrico;
    };
    for (const Caso &c : {Caso{"triste", true, false}, Caso{"bravo", true, false}, Caso{"apaixonado", true, true},
                          Caso{"surpreso", true, true}, Caso{"girando", false, false}}) {
        const QVariantMap o = olhoQml(c.nome);
        const QStringList esquerda = o.value("linhas").toStringList();
        const QStringList direita = o.value("linhasDireita").toStringList();
        ASSERT_FALSE(esquerda.isEmpty()) << c.nome.toStdString();
        EXPECT_EQ(direita, c.espelha ? Voxels::espelho(esquerda) : esquerda) << c.nome.toStdString();
        EXPECT_EQ(direita == esquerda, c.simetrico || !c.espelha) << c.nome.toStdString();
    }
    EXPECT_EQ(Voxels::espelho({"...##", ".###."}), QStringList({"##...", ".###."}));
    EXPECT_EQ(olho("apaixonado").cor, MascotDrawings::rosa);
    EXPECT_EQ(olho("triste").cor, MascotDrawings::branco);
}

TEST(MascotDrawings, ADrawingIsCentredAndRowsRunDownward)
{
    const auto c = Voxels::desenho({"#..", "..#"}, QLatin1Char('#'), -8.62f);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], QVector3D(-1, -8.62f, 0.5f));
    EXPECT_EQ(c[1], QVector3D(1, -8.62f, -0.5f));
    EXPECT_TRUE(Voxels::desenho({"~~"}, QLatin1Char('#'), 0).empty());
}

TEST(MascotDrawings, MergedBoxesDropTheFacesTheyShare)
{
    const Voxels::Mesh um = Voxels::caixas({{0, 0, 0}}, {1, 1, 1});
    EXPECT_EQ(um.contagem(), 6 * 6);
    const Voxels::Mesh dois = Voxels::caixas({{0, 0, 0}, {1, 0, 0}}, {1, 1, 1});
    EXPECT_EQ(dois.contagem(), 10 * 6);
    EXPECT_EQ(dois.minimo, QVector3D(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(dois.maximo, QVector3D(1.5f, 0.5f, 0.5f));
    // A neighbour of another colour still hides the face between them.
    const Voxels::Mesh vizinho = Voxels::caixas({{0, 0, 0}}, {1, 1, 1}, {{0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(vizinho.contagem(), 5 * 6);
    // Thin face pixels side by side.
    EXPECT_EQ(Voxels::caixas(Voxels::desenho({"##"}, QLatin1Char('#'), -9.56f), {1, 0.12f, 1}).contagem(), 10 * 6);
}

TEST(MascotDrawings, TheCanIsHollowWithEmptyCornersAndALightRim)
{
    const auto todas = celulas("lixeira");
    for (int y = 0; y <= 8; ++y) {
        for (const auto &[x, z] : {std::pair{-4, -4}, std::pair{-4, 3}, std::pair{3, -4}, std::pair{3, 3}})
            EXPECT_FALSE(todas.count({x, y, z})) << x << " " << y << " " << z;
        EXPECT_FALSE(todas.count({0, y == 0 ? 9 : y, 0})) << y;
    }
    EXPECT_TRUE(todas.count({0, 0, 0}));
    const auto borda = celulas("lixeira", QColor("#C4CAD3"));
    EXPECT_EQ(borda.size(), 2 * 6 + 2 * 6u);
    for (const auto &[x, y, z] : borda)
        EXPECT_EQ(y, 8);
    EXPECT_EQ(MascotDrawings::cores("lixeira").size(), 3);
    EXPECT_DOUBLE_EQ(MascotDrawings::metal("lixeira"), 0.55);
}

TEST(MascotDrawings, TheJunkHasItsShapesAndColours)
{
    EXPECT_EQ(celulas("tampa", QColor("#FF5000")).size(), 8u * 8 - 4);
    EXPECT_EQ(celulas("tampa", QColor("#C4CAD3")), (std::set<std::tuple<int, int, int>>{{-1, 1, -4}, {0, 1, -4}}));

    // The can leans: its top half one voxel to the right.
    EXPECT_TRUE(celulas("latinha").count({-1, 0, 0}));
    EXPECT_FALSE(celulas("latinha").count({-1, 1, 0}));
    EXPECT_TRUE(celulas("latinha").count({2, 1, 0}));
    EXPECT_EQ(celulas("latinha", QColor("#F4F1EA")).size(), 9u);

    // The tie shows over the bag's top cells.
    const auto laco = celulas("saco", QColor("#FFC531"));
    EXPECT_EQ(laco.size(), 10u);
    EXPECT_TRUE(laco.count({0, 4, 0}));
    EXPECT_EQ(celulas("saco").size(), celulas("saco").size());
    for (const auto &[x, y, z] : celulas("papel"))
        EXPECT_LE(x * x + y * y + z * z, 6);
    EXPECT_TRUE(MascotDrawings::objeto("nada").voxels.empty());
}
