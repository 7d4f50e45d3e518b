// Writes the character's model files at build time: an orange rounded body
// standing on two feet, a dark glass visor on its front and the three pairs
// of eyes the face switches between. Model axes: x right, −y toward the
// viewer, z up; the floor is at z −15.5. LEAN_MODEL is the same character
// in fewer triangles, for windows that a software rasteriser draws.
//
//   generate_mascot MODEL LEAN_MODEL STUDIO
#include "Mesh.h"
#include "Studio.h"
#include "Voxels.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>

namespace {

constexpr double pi = std::numbers::pi;

// How finely the curved surfaces are cut: rows and columns of their grids.
struct Detail {
    int bodyRows, bodyColumns;
    int visorRings, visorTurns;
    int footRows, footColumns;
};

// Some 32,000 triangles, smooth at any size.
constexpr Detail fine{80, 120, 32, 120, 24, 48};
// Some 11,000: a software rasteriser sets up every triangle on the
// processor, and the mascot is at most a couple of hundred pixels tall.
constexpr Detail lean{48, 72, 20, 72, 16, 32};

double signedPow(double v, double e) { return std::copysign(std::pow(std::abs(v), e), v); }

double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A rounded box whose halves differ: deeper at the back than at the front,
// a rounder top than bottom.
struct Blob {
    double centreX = 0, centreY = 0, centreZ = 0;
    double halfWidth = 1;       // half-width in x
    double front = 1, back = 1; // half-depths toward −y and +y
    double top = 1, base = 1;   // half-heights up and down
    double topCurve = 1, bottomCurve = 1, roundCurve = 1; // exponents: 1 round, toward 0 boxy

    double b(double y) const { return y < 0 ? front : back; }
    double c(double z) const { return z < 0 ? base : top; }
    double e1(double z) const { return z < 0 ? bottomCurve : topCurve; }

    // Below 1 inside, 1 on the surface.
    double field(QVector3D p) const
    {
        const double x = p.x() - centreX, y = p.y() - centreY, z = p.z() - centreZ;
        const double e1v = e1(z), e2 = roundCurve;
        const double ring = std::pow(std::abs(x / halfWidth), 2 / e2) + std::pow(std::abs(y / b(y)), 2 / e2);
        return std::pow(ring, e2 / e1v) + std::pow(std::abs(z / c(z)), 2 / e1v);
    }

    QVector3D point(double phi, double theta) const
    {
        const double sz = std::sin(phi);
        const double e1v = sz < 0 ? bottomCurve : topCurve;
        const double ring = signedPow(std::cos(phi), e1v);
        const double x = halfWidth * ring * signedPow(std::cos(theta), roundCurve);
        const double sy = signedPow(std::sin(theta), roundCurve);
        const double y = (sy < 0 ? front : back) * ring * sy;
        const double z = (sz < 0 ? base : top) * signedPow(sz, e1v);
        return QVector3D(float(centreX + x), float(centreY + y), float(centreZ + z));
    }

    QVector3D normal(QVector3D p) const
    {
        constexpr float h = 1e-3f;
        const QVector3D g(float(field(p + QVector3D(h, 0, 0)) - field(p - QVector3D(h, 0, 0))),
                          float(field(p + QVector3D(0, h, 0)) - field(p - QVector3D(0, h, 0))),
                          float(field(p + QVector3D(0, 0, h)) - field(p - QVector3D(0, 0, h))));
        return g.lengthSquared() > 0 ? g.normalized() : QVector3D(0, 0, p.z() < centreZ ? -1 : 1);
    }

    // The front surface's y at (x, z), or nothing outside the silhouette.
    std::optional<double> frontAt(double x, double z) const
    {
        const double zr = z - centreZ, e1v = e1(zr), e2 = roundCurve;
        const double rest = 1 - std::pow(std::abs(zr / c(zr)), 2 / e1v);
        if (rest <= 0)
            return std::nullopt;
        const double ring = std::pow(rest, e1v / e2) - std::pow(std::abs((x - centreX) / halfWidth), 2 / e2);
        if (ring <= 0)
            return std::nullopt;
        return centreY - front * std::pow(ring, e2 / 2);
    }
};

struct Builder {
    QByteArray vertices;
    QByteArray indices;
    QVector3D lowest{1e9f, 1e9f, 1e9f};
    QVector3D highest{-1e9f, -1e9f, -1e9f};
    quint32 base = 0;

    void addVertex(QVector3D p, QVector3D n)
    {
        const std::array<float, 6> v{p.x(), p.y(), p.z(), n.x(), n.y(), n.z()};
        vertices.append(reinterpret_cast<const char *>(v.data()), qsizetype(sizeof(v)));
        lowest = QVector3D(std::min(lowest.x(), p.x()), std::min(lowest.y(), p.y()), std::min(lowest.z(), p.z()));
        highest = QVector3D(std::max(highest.x(), p.x()), std::max(highest.y(), p.y()), std::max(highest.z(), p.z()));
    }

    void addTriangle(quint32 a, quint32 b, quint32 c)
    {
        const std::array<quint32, 3> t{a, b, c};
        indices.append(reinterpret_cast<const char *>(t.data()), qsizetype(sizeof(t)));
    }

    // A grid of (linhas + 1) × colunas points closed around in the second
    // direction; `flip` flips the winding so faces point outward.
    void grid(int rows, int columns, const std::function<QVector3D(int, int)> &point,
               const std::function<QVector3D(int, int, QVector3D)> &normal, bool flip)
    {
        const quint32 first = base;
        for (int i = 0; i <= rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const QVector3D p = point(i, j);
                addVertex(p, normal(i, j, p));
            }
        }
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const quint32 a = first + quint32(i * columns + j);
                const quint32 b = first + quint32(i * columns + (j + 1) % columns);
                const quint32 c = a + quint32(columns);
                const quint32 d = b + quint32(columns);
                if (flip) {
                    addTriangle(a, c, b);
                    addTriangle(b, c, d);
                } else {
                    addTriangle(a, b, c);
                    addTriangle(b, d, c);
                }
            }
        }
        base += quint32((rows + 1) * columns);
    }

    void blob(const Blob &f, int rows, int columns)
    {
        grid(
            rows, columns,
            [&](int i, int j) {
                const double phi = -pi / 2 + pi * i / rows;
                const double theta = -pi + 2 * pi * j / columns;
                return f.point(phi, theta);
            },
            [&](int, int, QVector3D p) { return f.normal(p); }, false);
    }

    MeshNode node(const QString &name, int parent, const QString &material) const
    {
        return MeshNode{name, parent, {}, material, vertices, indices, lowest, highest};
    }
};

const Blob body{
    .centreX = 0, .centreY = 0.6, .centreZ = -1.6,
    .halfWidth = 13.6, .front = 8.5, .back = 9.4,
    .top = 14.2, .base = 13.4,
    .topCurve = 0.72, .bottomCurve = 0.5, .roundCurve = 0.62,
};

// The glass: a rounded rectangle on the front, a little ahead of the body,
// bulging forward toward the mouth and rolling back into the body at its rim.
struct Visor {
    double halfWidth = 10.8, halfHeight = 7.7, centreZ = -2.7, shape = 3.6;

    double radius(double x, double z) const
    {
        return std::pow(std::pow(std::abs(x / halfWidth), shape)
                            + std::pow(std::abs((z - centreZ) / halfHeight), shape),
                        1 / shape);
    }

    double front(double x, double z) const
    {
        // Upright behind the eyes; below them the glass leans out toward
        // the mouth, so it catches the light behind the camera.
        const double glass = -8.5 - 0.5 * smoothstep(-2.9, -5.0, z) - 0.119 * std::max(-5.0 - z, 0.0) + 0.01 * x * x;
        const double bodyY = body.frontAt(x, z).value_or(-4.0);
        return glass + (bodyY + 0.6 - glass) * smoothstep(0.86, 1.0, radius(x, z));
    }
};

MeshNode visor(int parent, const Detail &detail)
{
    const Visor v;
    Builder c;
    const int rings = detail.visorRings, turns = detail.visorTurns;
    const auto xz = [&](int i, int j) {
        // Rings crowd toward the rim, where the glass turns.
        const double r = 1 - std::pow(1 - double(i) / rings, 1.8);
        const double theta = 2 * pi * j / turns;
        return std::pair{v.halfWidth * r * signedPow(std::cos(theta), 2 / v.shape),
                         v.centreZ + v.halfHeight * r * signedPow(std::sin(theta), 2 / v.shape)};
    };
    c.grid(
        rings, turns,
        [&](int i, int j) {
            const auto [x, z] = xz(i, j);
            return QVector3D(float(x), float(v.front(x, z)), float(z));
        },
        [&](int, int, QVector3D p) {
            constexpr double h = 1e-3;
            const double x = p.x(), z = p.z();
            const double fx = (v.front(x + h, z) - v.front(x - h, z)) / (2 * h);
            const double fz = (v.front(x, z + h) - v.front(x, z - h)) / (2 * h);
            return QVector3D(float(fx), -1, float(fz)).normalized();
        },
        true);
    return c.node(QStringLiteral("Visor"), parent, QStringLiteral("Visor"));
}

MeshNode feet(int parent, const Detail &detail)
{
    Builder c;
    for (const double side : {-1.0, 1.0}) {
        const Blob foot{
            .centreX = 6.3 * side, .centreY = -3.2, .centreZ = -14.1,
            .halfWidth = 3.5, .front = 4.6, .back = 4.2,
            .top = 1.6, .base = 1.4,
            .topCurve = 0.8, .bottomCurve = 0.45, .roundCurve = 0.7,
        };
        c.blob(foot, detail.footRows, detail.footColumns);
    }
    return c.node(QStringLiteral("Pes"), parent, QStringLiteral("Corpo"));
}

MeshNode bodyNode(int parent, const Detail &detail)
{
    Builder c;
    c.blob(body, detail.bodyRows, detail.bodyColumns);
    return c.node(QStringLiteral("Corpo"), parent, QStringLiteral("Corpo"));
}

// An eye pair's pixels, one node per side. Four-wide drawings are placed
// half a unit left, since the face moves them back by that much.
MeshNode eye(const QString &side, const QString &expression, const QStringList &rows, int parent)
{
    const double centreX = side == QLatin1String("E") ? -4 : 4;
    const double shift = rows.constFirst().size() % 2 == 0 ? 0.5 : 0;
    std::vector<QVector3D> cells = Voxels::desenho(rows, QLatin1Char('#'), -8.62f);
    for (QVector3D &p : cells)
        p.setX(p.x() + float(centreX - shift));
    const Voxels::Mesh m = Voxels::boxes(cells, QVector3D(1, 0.35f, 1));
    return MeshNode{QStringLiteral("Olho_") + side + QLatin1Char('_') + expression, parent, {}, QStringLiteral("Olho"),
                   m.vertices, m.indices, m.boundsMin, m.boundsMax};
}

std::vector<MeshNode> character(const Detail &detail)
{
    std::vector<MeshNode> nodes;
    nodes.push_back(MeshNode{QStringLiteral("Cena"), -1, {}, {}, {}, {}, {}, {}});
    nodes.push_back(MeshNode{QStringLiteral("Varrelo"), 0, {}, {}, {}, {}, {}, {}});
    constexpr int root = 1;
    nodes.push_back(bodyNode(root, detail));
    nodes.push_back(feet(root, detail));
    nodes.push_back(visor(root, detail));

    const QStringList openEyes{".##.", "####", "####", "####", "####", ".##."};
    const QStringList happyEyes{"..#..", ".#.#.", "#...#"};
    const QStringList blinkEyes{"####"};
    for (const auto &[name, rows] : {std::pair{QStringLiteral("aberto"), openEyes},
                                     std::pair{QStringLiteral("feliz"), happyEyes},
                                     std::pair{QStringLiteral("piscada"), blinkEyes}}) {
        nodes.push_back(eye(QStringLiteral("E"), name, rows, root));
        nodes.push_back(eye(QStringLiteral("D"), name, rows, root));
    }
    return nodes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: generate_mascot MODEL LEAN_MODEL STUDIO\n");
        return 2;
    }
    const auto save = [](const char *path, const QByteArray &bytes) {
        QFile out(QString::fromLocal8Bit(path));
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            return true;
        std::fprintf(stderr, "generate_mascot: could not write %s\n", path);
        return false;
    };
    return save(argv[1], Mesh::write(character(fine))) && save(argv[2], Mesh::write(character(lean)))
                   && save(argv[3], studioKtx())
               ? 0
               : 1;
}
