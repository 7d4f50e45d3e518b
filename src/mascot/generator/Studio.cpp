// The studio the character is lit by, baked into a cube map whose smaller
// levels hold the light seen by ever rougher surfaces, so the renderer can
// use it as is instead of filtering it at start (which takes most of a
// minute on a software renderer).
//
// The studio: a 512 × 256 equirectangular image (origin at the bottom left)
// filled with grey 0.03, with three rounded boxes of radius 8: white at
// (130, 178) 170 × 58, orange (1, 0.42, 0.14) at (372, 96) 40 × 90 and blue
// (0.5, 0.68, 1) at (30, 106) 34 × 70 — a large soft box above, a warm one at
// one side and a cool one at the other.
#include "Studio.h"

#include <QVector3D>
#include <QtCore/qfloat16.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
constexpr int kLargura = 512;
constexpr int kAltura = 256;

struct Cor {
    double r = 0, g = 0, b = 0;
    Cor operator+(const Cor &o) const { return {r + o.r, g + o.g, b + o.b}; }
    Cor operator*(double k) const { return {r * k, g * k, b * k}; }
};

double linear(double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); }
Cor linear(double r, double g, double b) { return {linear(r), linear(g), linear(b)}; }

bool dentroCaixa(double x, double y, double bx, double by, double w, double h)
{
    constexpr double raio = 8;
    const double cx = std::clamp(x, bx + raio, bx + w - raio);
    const double cy = std::clamp(y, by + raio, by + h - raio);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= raio * raio && x >= bx && x <= bx + w && y >= by
           && y <= by + h;
}

// The studio at a point of the image (x right, y up).
Cor imagem(double x, double y)
{
    if (dentroCaixa(x, y, 130, 178, 170, 58))
        return linear(1, 1, 1);
    if (dentroCaixa(x, y, 372, 96, 40, 90))
        return linear(1.0, 0.42, 0.14);
    if (dentroCaixa(x, y, 30, 106, 34, 70))
        return linear(0.5, 0.68, 1.0);
    return linear(0.03, 0.03, 0.03);
}

// Equirectangular: the image's width goes once around the vertical axis,
// its height from straight down (bottom) to straight up (top). Turned so
// the cool box stands behind the camera, a little low, where the glass of
// the visor reflects it as a sheen the dark mouths stand out against, also
// while the head hangs.
Cor estudio(QVector3D d)
{
    constexpr double inclinacao = 10 * pi / 180;
    d = QVector3D(d.x(), float(d.y() * std::cos(inclinacao) + d.z() * std::sin(inclinacao)),
                  float(d.z() * std::cos(inclinacao) - d.y() * std::sin(inclinacao)));
    const double volta = 0.5 + std::atan2(double(d.x()), double(-d.z())) / (2 * pi) + 0.094;
    const double u = volta - std::floor(volta);
    const double v = 0.5 + std::asin(std::clamp(double(d.y()), -1.0, 1.0)) / pi;
    return imagem(u * kLargura, v * kAltura);
}

// Direction of texel (s, t) in [−1, 1] of a cube face, in the order and
// orientation of cube-map faces: +X, −X, +Y, −Y, +Z, −Z.
QVector3D direcao(int face, double s, double t)
{
    QVector3D d;
    switch (face) {
    case 0: d = QVector3D(1, float(-t), float(-s)); break;
    case 1: d = QVector3D(-1, float(-t), float(s)); break;
    case 2: d = QVector3D(float(s), 1, float(t)); break;
    case 3: d = QVector3D(float(s), -1, float(-t)); break;
    case 4: d = QVector3D(float(s), float(-t), 1); break;
    default: d = QVector3D(float(-s), float(-t), -1); break;
    }
    return d.normalized();
}

struct Amostra {
    QVector3D direcao;
    Cor cor;
    double peso; // solid angle
};

// The studio sampled on a coarse grid, each sample weighted by the solid
// angle it covers, for the blurred levels.
std::vector<Amostra> amostras(int largura, int altura)
{
    const auto direcaoEm = [](double lat, double lon) {
        return QVector3D(float(std::cos(lat) * std::sin(lon)), float(std::sin(lat)), float(std::cos(lat) * std::cos(lon)));
    };
    std::vector<Amostra> r;
    for (int j = 0; j < altura; ++j) {
        for (int i = 0; i < largura; ++i) {
            // Averaged over a few points of the cell, so thin boxes count.
            Cor c;
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    const double lat = -pi / 2 + pi * (j + (b + 0.5) / 4) / altura;
                    const double lon = 2 * pi * (i + (a + 0.5) / 4) / largura;
                    c = c + estudio(direcaoEm(lat, lon)) * (1.0 / 16);
                }
            }
            const double lat = -pi / 2 + pi * (j + 0.5) / altura;
            r.push_back({direcaoEm(lat, 2 * pi * (i + 0.5) / largura), c, std::cos(lat)});
        }
    }
    return r;
}

Cor nivelZero(int face, int tamanho, int x, int y)
{
    Cor c;
    constexpr int n = 3;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double s = 2 * (x + (a + 0.5) / n) / tamanho - 1;
            const double t = 2 * (y + (b + 0.5) / n) / tamanho - 1;
            c = c + estudio(direcao(face, s, t)) * (1.0 / (n * n));
        }
    }
    return c;
}

// The light a surface of this roughness reflects toward its normal: the
// studio weighted by a lobe around the direction that narrows as the
// surface gets smoother.
Cor filtrado(QVector3D n, double aspereza, const std::vector<Amostra> &fonte)
{
    const double alfa = std::max(aspereza * aspereza, 1e-3);
    const double expoente = std::max(2 / (alfa * alfa) - 2, 1.0);
    Cor soma;
    double pesos = 0;
    for (const Amostra &a : fonte) {
        const double c = QVector3D::dotProduct(n, a.direcao);
        if (c <= 0)
            continue;
        const double w = std::pow(c, expoente) * a.peso;
        soma = soma + a.cor * w;
        pesos += w;
    }
    return pesos > 0 ? soma * (1 / pesos) : estudio(n);
}

void anexar(QByteArray &dados, quint32 v) { dados.append(reinterpret_cast<const char *>(&v), 4); }

} // namespace

QByteArray estudioKtx()
{
    constexpr int niveis = 6;
    constexpr int tamanho = 64;
    const std::vector<Amostra> fino = amostras(128, 64);
    const std::vector<Amostra> grosso = amostras(64, 32);

    QByteArray dados;
    const std::array<unsigned char, 12> assinatura{0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    dados.append(reinterpret_cast<const char *>(assinatura.data()), 12);
    const QByteArray chave = QByteArrayLiteral("QT_IBL_BAKER_VERSION\0001\000");
    const quint32 kv = 4 + quint32(chave.size());
    const quint32 kvComPreenchimento = (kv + 3) & ~3u;
    for (quint32 v : {0x04030201u, 0x140Bu /* half float */, 2u, 0x1908u /* RGBA */, 0x881Au /* RGBA16F */,
                      0x1908u, quint32(tamanho), quint32(tamanho), 0u, 0u, 6u, quint32(niveis), kvComPreenchimento})
        anexar(dados, v);
    anexar(dados, quint32(chave.size()));
    dados.append(chave);
    dados.append(QByteArray(int(kvComPreenchimento - kv), '\0'));

    for (int nivel = 0; nivel < niveis; ++nivel) {
        const int lado = tamanho >> nivel;
        const double aspereza = double(nivel) / (niveis - 1);
        const std::vector<Amostra> &fonte = aspereza < 0.45 ? fino : grosso;
        anexar(dados, quint32(lado * lado * 8));
        for (int face = 0; face < 6; ++face) {
            for (int y = 0; y < lado; ++y) {
                for (int x = 0; x < lado; ++x) {
                    Cor c;
                    if (nivel == 0) {
                        c = nivelZero(face, lado, x, y);
                    } else {
                        const double s = 2 * (x + 0.5) / lado - 1, t = 2 * (y + 0.5) / lado - 1;
                        c = filtrado(direcao(face, s, t), aspereza, fonte);
                    }
                    const std::array<qfloat16, 4> texel{qfloat16(float(c.r)), qfloat16(float(c.g)),
                                                        qfloat16(float(c.b)), qfloat16(1.0f)};
                    dados.append(reinterpret_cast<const char *>(texel.data()), 8);
                }
            }
        }
    }
    return dados;
}
