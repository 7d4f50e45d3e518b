// The rounded wall mesh: its extent, its surface, its normals and winding.
#include "WallGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

struct Case {
    QVector3D size;
    float radius;
    float effectiveRadius;
};

QVector3D clampToBox(QVector3D p, QVector3D half)
{
    return {std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
            std::clamp(p.z(), -half.z(), half.z())};
}

} // namespace

TEST(WallGeometry, RoundedBoxFillsItsBoxWithAClosedOutwardSurface)
{
    const Case cases[] = {
        {QVector3D(0.94f, 0.94f, 0.55f), 0.22f, 0.22f}, // the maze wall
        {QVector3D(3, 1, 2), 0.3f, 0.3f},
        {QVector3D(1, 1, 0.2f), 0.5f, 0.1f}, // radius too large: half the thinnest side
        {QVector3D(2, 2, 2), 0, 0},           // a plain box
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x() << "×" << c.size.y() << "×" << c.size.z() << " r " << c.radius);
        const WallGeometry::Mesh mesh = WallGeometry::roundedBox(c.size, c.radius, 6);
        const QVector3D half = c.size / 2;
        const QVector3D inner = half - QVector3D(1, 1, 1) * c.effectiveRadius;

        QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const auto &v : mesh.vertices) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v.position[i]);
                hi[i] = std::max(hi[i], v.position[i]);
            }
            // On the rounding: radius away from the inner box, the normal
            // pointing straight away from it.
            EXPECT_NEAR(v.normal.length(), 1, 1e-5);
            const QVector3D out = v.position - clampToBox(v.position, inner);
            EXPECT_NEAR(out.length(), c.effectiveRadius, 1e-5);
            if (c.effectiveRadius > 0)
                EXPECT_NEAR(QVector3D::dotProduct(out.normalized(), v.normal), 1, 1e-5);
            else
                EXPECT_GT(QVector3D::dotProduct(v.normal, v.position), 0);
        }
        EXPECT_TRUE(qFuzzyCompare(lo, -half)) << lo.x() << " " << lo.y() << " " << lo.z();
        EXPECT_TRUE(qFuzzyCompare(hi, half)) << hi.x() << " " << hi.y() << " " << hi.z();

        // Counter-clockwise from outside, and no holes: with the faces'
        // shared seams welded, every edge belongs to exactly two triangles.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        using Key = std::tuple<long, long, long>;
        const auto key = [&](uint32_t i) {
            const QVector3D p = mesh.vertices[i].position * 1e4f;
            return Key{std::lround(p.x()), std::lround(p.y()), std::lround(p.z())};
        };
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], d = mesh.indices[t + 2];
            const QVector3D &pa = mesh.vertices[a].position, &pb = mesh.vertices[b].position,
                            &pd = mesh.vertices[d].position;
            const QVector3D face = QVector3D::crossProduct(pb - pa, pd - pa);
            if (face.length() < 1e-7f)
                continue; // a flat part of zero width
            EXPECT_GT(QVector3D::dotProduct(face, mesh.vertices[a].normal + mesh.vertices[b].normal +
                                                          mesh.vertices[d].normal),
                      0);
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, d}, std::pair{d, a}}) {
                Key kp = key(p), kq = key(q);
                if (kp == kq)
                    continue;
                if (kq < kp)
                    std::swap(kp, kq);
                ++edges[{kp, kq}];
            }
        }
        EXPECT_TRUE(std::all_of(edges.begin(), edges.end(), [](const auto &e) { return e.second == 2; }));
    }
}

TEST(WallGeometry, TheWallIsSmoothYetSmall)
{
    const WallGeometry::Mesh wall = WallGeometry::wall();
    // Six faces of 8 × 8 points: every wall of the maze shares these.
    EXPECT_EQ(wall.vertices.size(), 6u * 8 * 8);
    EXPECT_EQ(wall.indices.size(), 6u * 7 * 7 * 6);
    // A quarter of the rounding runs through 6 distinct normals' angles:
    // the edge along z on the +x/+y side turns in steps of 15°.
    std::vector<float> angles;
    for (const auto &v : wall.vertices)
        if (v.normal.z() == 0 && v.normal.x() > 0 && v.normal.y() > 0 && v.position.z() > 0)
            angles.push_back(std::round(std::atan2(v.normal.y(), v.normal.x()) * 180 / float(M_PI)));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    EXPECT_EQ(angles, (std::vector<float>{15, 30, 45, 60, 75}));
}
