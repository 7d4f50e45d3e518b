/*
 * Turns text drawings into cell centres and cell centres into one triangle mesh without the faces
 * that touching boxes hide. The drawing helpers feed the mesher: their cells, possibly shifted by
 * the caller, go to boxes(), which hashes them to find touching faces. Nothing is kept between
 * calls.
 */
#include "Voxels.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Centres sit on a half-unit grid; doubled, they are integer keys.
quint64 cellKey(QVector3D c, QVector3D size)
{
    // Dividing by the box size makes one box two key steps: centres −0.5 and 0.5 at size 1 give −1
    // and 1. The mask keeps 21 bits of each, negatives wrapped, so three fit in 64 bits. No size
    // component may be zero.
    const auto axis = [](float v, float t) { return quint64(qint64(std::lround(v / t * 2)) & 0x1FFFFF); };
    return axis(c.x(), size.x()) << 42 | axis(c.y(), size.y()) << 21 | axis(c.z(), size.z());
}

void appendVertex(QByteArray &bytes, QVector3D p, QVector3D n)
{
    // Six packed floats, 24 bytes, must stay equal to vertexStride.
    const std::array<float, 6> v{p.x(), p.y(), p.z(), n.x(), n.y(), n.z()};
    bytes.append(reinterpret_cast<const char *>(v.data()), qsizetype(sizeof(v)));
}

} // namespace

namespace Voxels {

Mesh boxes(const std::vector<QVector3D> &centres, QVector3D size, const std::vector<QVector3D> &neighbours)
{
    // A given `neighbours` replaces the centres here, so it must also hold them for their shared
    // faces to go.
    QSet<quint64> occupied;
    for (const QVector3D &c : neighbours.empty() ? centres : neighbours)
        occupied.insert(cellKey(c, size));

    // Each face: its normal and two edge directions (counter-clockwise seen
    // from outside).
    struct Face {
        QVector3D n, u, v;
    };
    // In each row u × v = n; swapping u and v would turn the face inside out.
    static const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    }};

    Mesh m;
    const QVector3D half = size / 2;
    constexpr float inf = std::numeric_limits<float>::max();
    QVector3D lowest(inf, inf, inf), highest(-inf, -inf, -inf);
    quint32 base = 0;
    for (const QVector3D &c : centres) {
        for (const Face &f : faces) {
            if (occupied.contains(cellKey(c + f.n * size, size)))
                continue;
            const QVector3D centre = c + f.n * half;
            const QVector3D u = f.u * half, v = f.v * half;
            // Corners are not shared between faces, because each face needs its own flat normal.
            appendVertex(m.vertices, centre - u - v, f.n);
            appendVertex(m.vertices, centre + u - v, f.n);
            appendVertex(m.vertices, centre + u + v, f.n);
            appendVertex(m.vertices, centre - u + v, f.n);
            const std::array<quint32, 6> idx{base, base + 1, base + 2, base, base + 2, base + 3};
            m.indices.append(reinterpret_cast<const char *>(idx.data()), qsizetype(sizeof(idx)));
            base += 4;
        }
        // Bounds grow per box, even when all its faces were left out.
        lowest = QVector3D(std::min(lowest.x(), c.x() - half.x()), std::min(lowest.y(), c.y() - half.y()),
                           std::min(lowest.z(), c.z() - half.z()));
        highest = QVector3D(std::max(highest.x(), c.x() + half.x()), std::max(highest.y(), c.y() + half.y()),
                           std::max(highest.z(), c.z() + half.z()));
    }
    // With no centres the bounds stay zero rather than the inverted start values.
    if (!centres.empty()) {
        m.boundsMin = lowest;
        m.boundsMax = highest;
    }
    return m;
}

std::vector<QVector3D> desenho(const QStringList &lines, QChar marca, float y)
{
    std::vector<QVector3D> cells;
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        const QString &row = lines[i];
        const int m = int(row.size());
        for (int j = 0; j < m; ++j) {
            // Row ".##." puts its marks at x −0.5 and 0.5; six rows run from z 2.5 down to −2.5.
            // Each row is centred by its own length, so rows of unequal length shift against each
            // other.
            if (row[j] == marca)
                cells.emplace_back(float(j) - float(m) / 2 + 0.5f, y, float(n - 1) / 2 - float(i));
        }
    }
    return cells;
}

QStringList mirrored(const QStringList &lines)
{
    QStringList r;
    for (const QString &l : lines) {
        QString inv = l;
        // In desenho() this negates x: "#..." moves from −1.5 to 1.5.
        std::reverse(inv.begin(), inv.end());
        r.append(inv);
    }
    return r;
}

} // namespace Voxels
