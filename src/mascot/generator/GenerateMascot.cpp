// Writes the character's model file at build time: an orange rounded body
// standing on two feet, a dark glass visor on its front and the three pairs
// of eyes the face switches between. Model axes: x right, −y toward the
// viewer, z up; the floor is at z −15.5.
//
//   generate_mascot MODEL STUDIO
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

double sinalPot(double v, double e) { return std::copysign(std::pow(std::abs(v), e), v); }

double suave(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A rounded box whose halves differ: deeper at the back than at the front,
// a rounder top than bottom.
struct Bolha {
    double centroX = 0, centroY = 0, centroZ = 0;
    double largura = 1;             // half-width in x
    double frente = 1, costas = 1;  // half-depths toward −y and +y
    double topo = 1, base = 1;      // half-heights up and down
    double curvaTopo = 1, curvaBase = 1, curvaVolta = 1; // exponents: 1 round, toward 0 boxy

    double b(double y) const { return y < 0 ? frente : costas; }
    double c(double z) const { return z < 0 ? base : topo; }
    double e1(double z) const { return z < 0 ? curvaBase : curvaTopo; }

    // Below 1 inside, 1 on the surface.
    double campo(QVector3D p) const
    {
        const double x = p.x() - centroX, y = p.y() - centroY, z = p.z() - centroZ;
        const double e1v = e1(z), e2 = curvaVolta;
        const double anel = std::pow(std::abs(x / largura), 2 / e2) + std::pow(std::abs(y / b(y)), 2 / e2);
        return std::pow(anel, e2 / e1v) + std::pow(std::abs(z / c(z)), 2 / e1v);
    }

    QVector3D ponto(double fi, double teta) const
    {
        const double sz = std::sin(fi);
        const double e1v = sz < 0 ? curvaBase : curvaTopo;
        const double anel = sinalPot(std::cos(fi), e1v);
        const double x = largura * anel * sinalPot(std::cos(teta), curvaVolta);
        const double sy = sinalPot(std::sin(teta), curvaVolta);
        const double y = (sy < 0 ? frente : costas) * anel * sy;
        const double z = (sz < 0 ? base : topo) * sinalPot(sz, e1v);
        return QVector3D(float(centroX + x), float(centroY + y), float(centroZ + z));
    }

    QVector3D normal(QVector3D p) const
    {
        constexpr float h = 1e-3f;
        const QVector3D g(float(campo(p + QVector3D(h, 0, 0)) - campo(p - QVector3D(h, 0, 0))),
                          float(campo(p + QVector3D(0, h, 0)) - campo(p - QVector3D(0, h, 0))),
                          float(campo(p + QVector3D(0, 0, h)) - campo(p - QVector3D(0, 0, h))));
        return g.lengthSquared() > 0 ? g.normalized() : QVector3D(0, 0, p.z() < centroZ ? -1 : 1);
    }

    // The front surface's y at (x, z), or nothing outside the silhouette.
    std::optional<double> frenteEm(double x, double z) const
    {
        const double zr = z - centroZ, e1v = e1(zr), e2 = curvaVolta;
        const double resto = 1 - std::pow(std::abs(zr / c(zr)), 2 / e1v);
        if (resto <= 0)
            return std::nullopt;
        const double anel = std::pow(resto, e1v / e2) - std::pow(std::abs((x - centroX) / largura), 2 / e2);
        if (anel <= 0)
            return std::nullopt;
        return centroY - frente * std::pow(anel, e2 / 2);
    }
};

struct Construtor {
    QByteArray vertices;
    QByteArray indices;
    QVector3D minimo{1e9f, 1e9f, 1e9f};
    QVector3D maximo{-1e9f, -1e9f, -1e9f};
    quint32 base = 0;

    void vertice(QVector3D p, QVector3D n)
    {
        const std::array<float, 6> v{p.x(), p.y(), p.z(), n.x(), n.y(), n.z()};
        vertices.append(reinterpret_cast<const char *>(v.data()), qsizetype(sizeof(v)));
        minimo = QVector3D(std::min(minimo.x(), p.x()), std::min(minimo.y(), p.y()), std::min(minimo.z(), p.z()));
        maximo = QVector3D(std::max(maximo.x(), p.x()), std::max(maximo.y(), p.y()), std::max(maximo.z(), p.z()));
    }

    void triangulo(quint32 a, quint32 b, quint32 c)
    {
        const std::array<quint32, 3> t{a, b, c};
        indices.append(reinterpret_cast<const char *>(t.data()), qsizetype(sizeof(t)));
    }

    // A grid of (linhas + 1) × colunas points closed around in the second
    // direction; `inverter` flips the winding so faces point outward.
    void grade(int linhas, int colunas, const std::function<QVector3D(int, int)> &ponto,
               const std::function<QVector3D(int, int, QVector3D)> &normal, bool inverter)
    {
        const quint32 inicio = base;
        for (int i = 0; i <= linhas; ++i) {
            for (int j = 0; j < colunas; ++j) {
                const QVector3D p = ponto(i, j);
                vertice(p, normal(i, j, p));
            }
        }
        for (int i = 0; i < linhas; ++i) {
            for (int j = 0; j < colunas; ++j) {
                const quint32 a = inicio + quint32(i * colunas + j);
                const quint32 b = inicio + quint32(i * colunas + (j + 1) % colunas);
                const quint32 c = a + quint32(colunas);
                const quint32 d = b + quint32(colunas);
                if (inverter) {
                    triangulo(a, c, b);
                    triangulo(b, c, d);
                } else {
                    triangulo(a, b, c);
                    triangulo(b, d, c);
                }
            }
        }
        base += quint32((linhas + 1) * colunas);
    }

    void bolha(const Bolha &f, int linhas, int colunas)
    {
        grade(
            linhas, colunas,
            [&](int i, int j) {
                const double fi = -pi / 2 + pi * i / linhas;
                const double teta = -pi + 2 * pi * j / colunas;
                return f.ponto(fi, teta);
            },
            [&](int, int, QVector3D p) { return f.normal(p); }, false);
    }

    MeshNode no(const QString &nome, int pai, const QString &material) const
    {
        return MeshNode{nome, pai, {}, material, vertices, indices, minimo, maximo};
    }
};

const Bolha corpo{
    .centroX = 0, .centroY = 0.6, .centroZ = -1.6,
    .largura = 13.6, .frente = 8.5, .costas = 9.4,
    .topo = 14.2, .base = 13.4,
    .curvaTopo = 0.72, .curvaBase = 0.5, .curvaVolta = 0.62,
};

// The glass: a rounded rectangle on the front, a little ahead of the body,
// bulging forward toward the mouth and rolling back into the body at its rim.
struct Visor {
    double largura = 10.8, altura = 7.7, centroZ = -2.7, forma = 3.6;

    double raio(double x, double z) const
    {
        return std::pow(std::pow(std::abs(x / largura), forma) + std::pow(std::abs((z - centroZ) / altura), forma),
                        1 / forma);
    }

    double frente(double x, double z) const
    {
        // Upright behind the eyes; below them the glass leans out toward
        // the mouth, so it catches the light behind the camera.
        const double vidro = -8.5 - 0.5 * suave(-2.9, -5.0, z) - 0.119 * std::max(-5.0 - z, 0.0) + 0.01 * x * x;
        const double corpoY = corpo.frenteEm(x, z).value_or(-4.0);
        return vidro + (corpoY + 0.6 - vidro) * suave(0.86, 1.0, raio(x, z));
    }
};

MeshNode visor(int pai)
{
    const Visor v;
    Construtor c;
    constexpr int aneis = 32, voltas = 120;
    const auto xz = [&](int i, int j) {
        // Rings crowd toward the rim, where the glass turns.
        const double r = 1 - std::pow(1 - double(i) / aneis, 1.8);
        const double teta = 2 * pi * j / voltas;
        return std::pair{v.largura * r * sinalPot(std::cos(teta), 2 / v.forma),
                         v.centroZ + v.altura * r * sinalPot(std::sin(teta), 2 / v.forma)};
    };
    c.grade(
        aneis, voltas,
        [&](int i, int j) {
            const auto [x, z] = xz(i, j);
            return QVector3D(float(x), float(v.frente(x, z)), float(z));
        },
        [&](int, int, QVector3D p) {
            constexpr double h = 1e-3;
            const double x = p.x(), z = p.z();
            const double fx = (v.frente(x + h, z) - v.frente(x - h, z)) / (2 * h);
            const double fz = (v.frente(x, z + h) - v.frente(x, z - h)) / (2 * h);
            return QVector3D(float(fx), -1, float(fz)).normalized();
        },
        true);
    return c.no(QStringLiteral("Visor"), pai, QStringLiteral("Visor"));
}

MeshNode pes(int pai)
{
    Construtor c;
    for (const double lado : {-1.0, 1.0}) {
        const Bolha pe{
            .centroX = 6.3 * lado, .centroY = -3.2, .centroZ = -14.1,
            .largura = 3.5, .frente = 4.6, .costas = 4.2,
            .topo = 1.6, .base = 1.4,
            .curvaTopo = 0.8, .curvaBase = 0.45, .curvaVolta = 0.7,
        };
        c.bolha(pe, 24, 48);
    }
    return c.no(QStringLiteral("Pes"), pai, QStringLiteral("Corpo"));
}

MeshNode corpoNo(int pai)
{
    Construtor c;
    c.bolha(corpo, 80, 120);
    return c.no(QStringLiteral("Corpo"), pai, QStringLiteral("Corpo"));
}

// An eye pair's pixels, one node per side. Four-wide drawings are placed
// half a unit left, since the face moves them back by that much.
MeshNode olho(const QString &lado, const QString &expressao, const QStringList &linhas, int pai)
{
    const double centro = lado == QLatin1String("E") ? -4 : 4;
    const double recuo = linhas.constFirst().size() % 2 == 0 ? 0.5 : 0;
    std::vector<QVector3D> celulas = Voxels::desenho(linhas, QLatin1Char('#'), -8.62f);
    for (QVector3D &p : celulas)
        p.setX(p.x() + float(centro - recuo));
    const Voxels::Mesh m = Voxels::caixas(celulas, QVector3D(1, 0.35f, 1));
    return MeshNode{QStringLiteral("Olho_") + lado + QLatin1Char('_') + expressao, pai, {}, QStringLiteral("Olho"),
                   m.vertices, m.indices, m.minimo, m.maximo};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: generate_mascot MODELO ESTUDIO\n");
        return 2;
    }
    std::vector<MeshNode> nos;
    nos.push_back(MeshNode{QStringLiteral("Cena"), -1, {}, {}, {}, {}, {}, {}});
    nos.push_back(MeshNode{QStringLiteral("Varrelo"), 0, {}, {}, {}, {}, {}, {}});
    constexpr int varrelo = 1;
    nos.push_back(corpoNo(varrelo));
    nos.push_back(pes(varrelo));
    nos.push_back(visor(varrelo));

    const QStringList aberto{".##.", "####", "####", "####", "####", ".##."};
    const QStringList feliz{"..#..", ".#.#.", "#...#"};
    const QStringList piscada{"####"};
    for (const auto &[nome, linhas] : {std::pair{QStringLiteral("aberto"), aberto},
                                       std::pair{QStringLiteral("feliz"), feliz},
                                       std::pair{QStringLiteral("piscada"), piscada}}) {
        nos.push_back(olho(QStringLiteral("E"), nome, linhas, varrelo));
        nos.push_back(olho(QStringLiteral("D"), nome, linhas, varrelo));
    }

    const auto gravar = [](const char *caminho, const QByteArray &dados) {
        QFile saida(QString::fromLocal8Bit(caminho));
        if (saida.open(QIODevice::WriteOnly) && saida.write(dados) == dados.size())
            return true;
        std::fprintf(stderr, "generate_mascot: não foi possível escrever %s\n", caminho);
        return false;
    };
    return gravar(argv[1], Mesh::escrever(nos)) && gravar(argv[2], estudioKtx()) ? 0 : 1;
}
