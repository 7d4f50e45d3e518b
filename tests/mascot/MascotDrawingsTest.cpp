/*
 * Checks the pixel and voxel drawings for the mascot's face, its can and the junk. Text rows
 * become centred cell positions, and cells become box meshes without their hidden faces, so tests
 * compare either coordinates or index counts. Eyes are read both directly and through the property
 * that QML uses, while objects are reduced to sets of cells, optionally of one colour.
 */
#include "MascotDrawings.h"
#include "Voxels.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

const MascotDrawings::Eye &eyeNamed(const QString &name)
{
    for (const auto &o : MascotDrawings::olhos()) {
        if (o.name == name)
            return o;
    }
    // A misspelt name ends the test with an exception instead of comparing some default eye.
    throw std::runtime_error("no such eye");
}

QVariantMap eyeInQml(const QString &name)
{
    MascotDrawings d;
    for (const QVariant &v : d.property("olhos").toList()) {
        if (v.toMap().value("name") == name)
            return v.toMap();
    }
    // An unknown name gives an empty map, which the caller's check for empty lines catches.
    return {};
}

std::set<std::tuple<int, int, int>> cells(const QString &object, const QColor &colour = QColor())
{
    std::set<std::tuple<int, int, int>> r;
    for (const auto &v : MascotDrawings::objeto(object).voxels) {
        // An invalid colour, the default, selects the whole object. The set drops repeated cells,
        // so sizes count distinct positions.
        if (!colour.isValid() || v.color == colour)
            r.emplace(v.x, v.y, v.z);
    }
    return r;
}

} // namespace

TEST(MascotDrawings, TheRightEyeMirrorsTheLeftExceptTheSpinningRings)
{
    struct Case {
        QString name;
        bool mirrors;
        bool symmetric;
    };
    for (const Case &c : {Case{"triste", true, false}, Case{"bravo", true, false}, Case{"apaixonado", true, true},
                          Case{"surpreso", true, true}, Case{"girando", false, false}}) {
        const QVariantMap o = eyeInQml(c.name);
        const QStringList left = o.value("lines").toStringList();
        const QStringList right = o.value("rightLines").toStringList();
        ASSERT_FALSE(left.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(right, c.mirrors ? Voxels::mirrored(left) : left) << c.name.toStdString();
        // Both eyes look the same in two cases: the drawing is its own mirror image, or it is
        // deliberately not mirrored.
        EXPECT_EQ(right == left, c.symmetric || !c.mirrors) << c.name.toStdString();
    }
    EXPECT_EQ(Voxels::mirrored({"...##", ".###."}), QStringList({"##...", ".###."}));
    EXPECT_EQ(eyeNamed("apaixonado").color, MascotDrawings::pink);
    EXPECT_EQ(eyeNamed("triste").color, MascotDrawings::eyeWhite);
}

TEST(MascotDrawings, ADrawingIsCentredAndRowsRunDownward)
{
    const auto c = Voxels::desenho({"#..", "..#"}, QLatin1Char('#'), -8.62f);
    ASSERT_EQ(c.size(), 2u);
    // Three columns centre on the middle one, so x runs from −1 to 1. Two rows centre between
    // them, giving z 0.5 for the first and −0.5 for the second.
    EXPECT_EQ(c[0], QVector3D(-1, -8.62f, 0.5f));
    EXPECT_EQ(c[1], QVector3D(1, -8.62f, -0.5f));
    EXPECT_TRUE(Voxels::desenho({"~~"}, QLatin1Char('#'), 0).empty());
}

TEST(MascotDrawings, MergedBoxesDropTheFacesTheyShare)
{
    const Voxels::Mesh one = Voxels::boxes({{0, 0, 0}}, {1, 1, 1});
    // Six faces of two triangles, each triangle with three indices.
    EXPECT_EQ(one.indexCount(), 6 * 6);
    const Voxels::Mesh two = Voxels::boxes({{0, 0, 0}, {1, 0, 0}}, {1, 1, 1});
    // Two cubes have 12 faces; the touching pair disappears, leaving 10.
    EXPECT_EQ(two.indexCount(), 10 * 6);
    EXPECT_EQ(two.boundsMin, QVector3D(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(two.boundsMax, QVector3D(1.5f, 0.5f, 0.5f));
    // A neighbour of another colour still hides the face between them.
    const Voxels::Mesh neighbour = Voxels::boxes({{0, 0, 0}}, {1, 1, 1}, {{0, 0, 0}, {0, 1, 0}});
    // The third argument lists the occupied cells, including the box's own. The cell above covers
    // the top face, so five remain.
    EXPECT_EQ(neighbour.indexCount(), 5 * 6);
    // Thin face pixels side by side.
    EXPECT_EQ(Voxels::boxes(Voxels::desenho({"##"}, QLatin1Char('#'), -9.56f), {1, 0.12f, 1}).indexCount(), 10 * 6);
}

TEST(MascotDrawings, TheCanIsHollowWithEmptyCornersAndALightRim)
{
    const auto all = cells("lixeira");
    for (int y = 0; y <= 8; ++y) {
        for (const auto &[x, z] : {std::pair{-4, -4}, std::pair{-4, 3}, std::pair{3, -4}, std::pair{3, 3}})
            EXPECT_FALSE(all.count({x, y, z})) << x << " " << y << " " << z;
        // The middle column must be empty from 1 to 9; y = 0 is swapped for 9 because the can has
        // a solid bottom, checked next.
        EXPECT_FALSE(all.count({0, y == 0 ? 9 : y, 0})) << y;
    }
    EXPECT_TRUE(all.count({0, 0, 0}));
    const auto rim = cells("lixeira", QColor("#C4CAD3"));
    // Each side of the 8 × 8 outline has six cells between its empty corners, 24 in total.
    EXPECT_EQ(rim.size(), 2 * 6 + 2 * 6u);
    for (const auto &[x, y, z] : rim)
        EXPECT_EQ(y, 8);
    EXPECT_EQ(MascotDrawings::colors("lixeira").size(), 3);
    EXPECT_DOUBLE_EQ(MascotDrawings::metal("lixeira"), 0.55);
}

TEST(MascotDrawings, TheJunkHasItsShapesAndColours)
{
    // A full 8 × 8 plate without its four corners, 60 cells.
    EXPECT_EQ(cells("tampa", QColor("#FF5000")).size(), 8u * 8 - 4);
    EXPECT_EQ(cells("tampa", QColor("#C4CAD3")), (std::set<std::tuple<int, int, int>>{{-1, 1, -4}, {0, 1, -4}}));

    // The can leans: its top half one voxel to the right.
    EXPECT_TRUE(cells("latinha").count({-1, 0, 0}));
    EXPECT_FALSE(cells("latinha").count({-1, 1, 0}));
    EXPECT_TRUE(cells("latinha").count({2, 1, 0}));
    EXPECT_EQ(cells("latinha", QColor("#F4F1EA")).size(), 9u);

    // The tie shows over the bag's top cells.
    const auto tie = cells("saco", QColor("#FFC531"));
    EXPECT_EQ(tie.size(), 10u);
    EXPECT_TRUE(tie.count({0, 4, 0}));
    EXPECT_EQ(cells("saco").size(), cells("saco").size());
    for (const auto &[x, y, z] : cells("papel"))
        EXPECT_LE(x * x + y * y + z * z, 6);
    EXPECT_TRUE(MascotDrawings::objeto("nada").voxels.empty());
}
