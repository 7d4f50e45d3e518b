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
constexpr int kWidth = 512;
constexpr int kHeight = 256;

struct Colour {
    double r = 0, g = 0, b = 0;
    Colour operator+(const Colour &o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(double k) const { return {r * k, g * k, b * k}; }
};

double linear(double s) { return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); }
Colour linear(double r, double g, double b) { return {linear(r), linear(g), linear(b)}; }

bool inRoundedBox(double x, double y, double bx, double by, double w, double h)
{
    constexpr double radius = 8;
    const double cx = std::clamp(x, bx + radius, bx + w - radius);
    const double cy = std::clamp(y, by + radius, by + h - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= bx && x <= bx + w && y >= by
           && y <= by + h;
}

// The studio at a point of the image (x right, y up).
Colour studioImage(double x, double y)
{
    if (inRoundedBox(x, y, 130, 178, 170, 58))
        return linear(1, 1, 1);
    if (inRoundedBox(x, y, 372, 96, 40, 90))
        return linear(1.0, 0.42, 0.14);
    if (inRoundedBox(x, y, 30, 106, 34, 70))
        return linear(0.5, 0.68, 1.0);
    return linear(0.03, 0.03, 0.03);
}

// Equirectangular: the image's width goes once around the vertical axis,
// its height from straight down (bottom) to straight up (top). Turned so
// the cool box stands behind the camera, a little low, where the glass of
// the visor reflects it as a sheen the dark mouths stand out against, also
// while the head hangs.
Colour estudio(QVector3D d)
{
    constexpr double tilt = 10 * pi / 180;
    d = QVector3D(d.x(), float(d.y() * std::cos(tilt) + d.z() * std::sin(tilt)),
                  float(d.z() * std::cos(tilt) - d.y() * std::sin(tilt)));
    const double turn = 0.5 + std::atan2(double(d.x()), double(-d.z())) / (2 * pi) + 0.094;
    const double u = turn - std::floor(turn);
    const double v = 0.5 + std::asin(std::clamp(double(d.y()), -1.0, 1.0)) / pi;
    return studioImage(u * kWidth, v * kHeight);
}

// Direction of texel (s, t) in [−1, 1] of a cube face, in the order and
// orientation of cube-map faces: +X, −X, +Y, −Y, +Z, −Z.
QVector3D direction(int face, double s, double t)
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

struct Sample {
    QVector3D direction;
    Colour colour;
    double weight; // solid angle
};

// The studio sampled on a coarse grid, each sample weighted by the solid
// angle it covers, for the blurred levels.
std::vector<Sample> samples(int width, int height)
{
    const auto directionAt = [](double lat, double lon) {
        return QVector3D(float(std::cos(lat) * std::sin(lon)), float(std::sin(lat)), float(std::cos(lat) * std::cos(lon)));
    };
    std::vector<Sample> r;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Averaged over a few points of the cell, so thin boxes count.
            Colour c;
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b) {
                    const double lat = -pi / 2 + pi * (j + (b + 0.5) / 4) / height;
                    const double lon = 2 * pi * (i + (a + 0.5) / 4) / width;
                    c = c + estudio(directionAt(lat, lon)) * (1.0 / 16);
                }
            }
            const double lat = -pi / 2 + pi * (j + 0.5) / height;
            r.push_back({directionAt(lat, 2 * pi * (i + 0.5) / width), c, std::cos(lat)});
        }
    }
    return r;
}

Colour sharpestLevel(int face, int size, int x, int y)
{
    Colour c;
    constexpr int n = 3;
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const double s = 2 * (x + (a + 0.5) / n) / size - 1;
            const double t = 2 * (y + (b + 0.5) / n) / size - 1;
            c = c + estudio(direction(face, s, t)) * (1.0 / (n * n));
        }
    }
    return c;
}

// The light a surface of this roughness reflects toward its normal: the
// studio weighted by a lobe around the direction that narrows as the
// surface gets smoother.
Colour filtered(QVector3D n, double roughness, const std::vector<Sample> &source)
{
    const double alpha = std::max(roughness * roughness, 1e-3);
    const double exponent = std::max(2 / (alpha * alpha) - 2, 1.0);
    Colour sum;
    double totalWeight = 0;
    for (const Sample &a : source) {
        const double c = QVector3D::dotProduct(n, a.direction);
        if (c <= 0)
            continue;
        const double w = std::pow(c, exponent) * a.weight;
        sum = sum + a.colour * w;
        totalWeight += w;
    }
    return totalWeight > 0 ? sum * (1 / totalWeight) : estudio(n);
}

void appendWord(QByteArray &bytes, quint32 v) { bytes.append(reinterpret_cast<const char *>(&v), 4); }

} // namespace

QByteArray studioKtx()
{
    constexpr int levels = 6;
    constexpr int size = 64;
    const std::vector<Sample> fine = samples(128, 64);
    const std::vector<Sample> coarse = samples(64, 32);

    QByteArray bytes;
    const std::array<unsigned char, 12> magic{0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    bytes.append(reinterpret_cast<const char *>(magic.data()), 12);
    const QByteArray key = QByteArrayLiteral("QT_IBL_BAKER_VERSION\0001\000");
    const quint32 kv = 4 + quint32(key.size());
    const quint32 kvPadded = (kv + 3) & ~3u;
    for (quint32 v : {0x04030201u, 0x140Bu /* half float */, 2u, 0x1908u /* RGBA */, 0x881Au /* RGBA16F */,
                      0x1908u, quint32(size), quint32(size), 0u, 0u, 6u, quint32(levels), kvPadded})
        appendWord(bytes, v);
    appendWord(bytes, quint32(key.size()));
    bytes.append(key);
    bytes.append(QByteArray(int(kvPadded - kv), '\0'));

    for (int level = 0; level < levels; ++level) {
        const int side = size >> level;
        const double roughness = double(level) / (levels - 1);
        const std::vector<Sample> &source = roughness < 0.45 ? fine : coarse;
        appendWord(bytes, quint32(side * side * 8));
        for (int face = 0; face < 6; ++face) {
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    Colour c;
                    if (level == 0) {
                        c = sharpestLevel(face, side, x, y);
                    } else {
                        const double s = 2 * (x + 0.5) / side - 1, t = 2 * (y + 0.5) / side - 1;
                        c = filtered(direction(face, s, t), roughness, source);
                    }
                    const std::array<qfloat16, 4> texel{qfloat16(float(c.r)), qfloat16(float(c.g)),
                                                        qfloat16(float(c.b)), qfloat16(1.0f)};
                    bytes.append(reinterpret_cast<const char *>(texel.data()), 8);
                }
            }
        }
    }
    return bytes;
}
