// Paints the landscape behind the main column: a granite range with snow in
// its gullies under a pale sky, forested foothills, a lake that mirrors the
// peaks, a meadow and pines framing the foreground, finished with short
// brush strokes. Everything comes from fixed seeds, so every build makes
// the same picture.
//
//   generate_painting OUTPUT.jpg
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int W = 1600;
constexpr int H = 1000;

// A repeatable pseudo-random value from 0 to 1 for a lattice point. The arithmetic is unsigned so
// that it wraps on overflow, and negative coordinates are fine.
double hash(int x, int y, int seed)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

// Blends the hashed values of the four lattice corners around the point, so the result stays
// within 0 to 1. `floor` rather than a plain cast keeps fx and fy in 0 to 1 for negative
// coordinates too, and the eased weights ux and uy hide the seams between cells.
double noise(double x, double y, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
    const double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

// Adds layers of noise, each about twice as fine and half as strong as the one before, with its
// own seed. Dividing by the summed strengths keeps the result within 0 to 1 whatever `octaves` is;
// the callers' ranges count on that.
double fbm(double x, double y, int seed, int octaves = 5)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, seed + i * 17);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// Sharp crests: folded noise, squared.
double crests(double x, int seed)
{
    double sum = 0, amp = 0.55, norm = 0;
    for (int i = 0; i < 6; ++i) {
        // The fold turns the middle of the noise into a peak: 0.5 gives 1, while 0.25 and 0.75
        // both give 0.5, squared to 0.25. The fixed second coordinate makes this a curve along x
        // alone.
        const double n = 1.0 - std::abs(noise(x, 0.5, seed + i * 31) * 2 - 1);
        sum += amp * n * n;
        norm += amp;
        x *= 2.1;
        amp *= 0.48;
    }
    return sum / norm;
}

// Clamps the weight, so callers may pass sums that fall below 0 or above 1. The result is opaque:
// alpha is not carried over.
QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// An eased step from 0 at `a` to 1 at `b`. With a > b it falls instead: smoothstep(330, 80, y) is
// 0 from row 330 down, 0.5 at 205 and 1 from 80 up. The two edges must differ, or it divides by
// zero.
double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// For each column, the row where the far range, the near hills and the lake begin. Rows count
// downwards, so a smaller value stands higher.
struct Profiles {
    std::vector<double> far, near, lake;
};

Profiles profiles()
{
    Profiles p;
    p.far.resize(W);
    p.near.resize(W);
    p.lake.resize(W);
    for (int x = 0; x < W; ++x) {
        const double u = double(x) / W;
        // The high range peaks left of centre and again to the right.
        const double mass = 0.55 + 0.45 * std::sin(u * 3.1 + 0.35) * (0.8 + 0.2 * std::sin(u * 7.0));
        // The three outlines can't cross: far stays within 170 to 455, near within 456 to 590 and
        // the shore within 658 to 684. The tests in `main` run from top to bottom and rely on this
        // order, so check the ranges again after changing a constant.
        p.far[size_t(x)] = 455 - 250 * mass * crests(u * 5.5 + 2.0, 11) - 35 * fbm(u * 20, 1, 3);
        p.near[size_t(x)] = 590 - 120 * fbm(u * 4.0 + 7, 2, 19, 4) - 14 * fbm(u * 60, 3, 23, 3);
        p.lake[size_t(x)] = 668 + 10 * std::sin(u * 9.0) + 6 * fbm(u * 30, 4, 29, 3);
    }
    return p;
}

QColor sky(int x, int y)
{
    // y must not be negative, since `pow` with a fractional exponent would then give NaN.
    const double t = y / 470.0;
    QColor c = mix(QColor(0x8D, 0xB6, 0xDF), QColor(0xF6, 0xE7, 0xD3), std::pow(t, 1.3));
    // The noise runs about three times slower along x than along y, which stretches the clouds
    // sideways. They fade out towards row 330.
    const double cloud = smoothstep(0.55, 0.78, fbm(x * 0.0045, y * 0.014, 41)) * smoothstep(330, 80, y);
    return mix(c, QColor(0xFC, 0xF8, 0xF2), cloud * 0.85);
}

// Columns outside the picture take the nearest edge column, because the slope window in `rock`
// reaches past both sides.
double crestAt(const Profiles &p, double x)
{
    return p.far[size_t(std::clamp(int(x), 0, W - 1))];
}

QColor rock(int x, int y, const Profiles &p)
{
    const double depth = y - crestAt(p, x);
    // The face's slope averaged over a window that widens with depth: near
    // the crest every notch shows, lower down whole spurs catch the light.
    const double window = 6 + depth * 0.9;
    // Positive where the crest climbs to the right. The window is at least 6 wide, so the division
    // is sound; at depth 100 it reaches 96 columns to each side.
    const double slope = (crestAt(p, x - window) - crestAt(p, x + window)) / (2 * window);
    // Strata run down the fall line, slanting with the face.
    const double strata = fbm((x + depth * slope * 1.8) * 0.035, depth * 0.012, 53, 4);
    // Level ground gets 0.5 and faces climbing to the right get more, so the light comes from the
    // left: slope 0.3 gives about 0.87 before the strata shift it.
    double light = 0.5 + 0.5 * std::tanh(slope * 3.2) + (strata - 0.5) * 0.55;
    light = std::clamp(light, 0.0, 1.0);
    QColor c = mix(QColor(0x33, 0x39, 0x4A), QColor(0xE0, 0xD9, 0xCF), light);
    // Snow near the crests, lingering in the gullies further down.
    const double snowLine = 22 + 55 * fbm(x * 0.008, 5, 61, 3);
    // Full snow down to 25 rows above the snow line, none from 25 below it. The strata move that
    // edge by up to 55 rows: a value of 0.7 counts as 22 rows nearer the crest, so snow reaches
    // lower there.
    const double snow = smoothstep(snowLine + 25, snowLine - 25, depth + (0.5 - strata) * 110);
    c = mix(c, light > 0.5 ? QColor(0xFB, 0xFB, 0xFC) : QColor(0xB8, 0xC6, 0xDA), snow);
    // Haze at the foot of the range.
    return mix(c, QColor(0xCF, 0xD5, 0xDE), smoothstep(60, 240, depth) * 0.5);
}

// Lightest and haziest along its upper edge, which sets it off from the rock behind. `x` indexes
// the outline unclamped, so it must be a column of the picture.
QColor hill(int x, int y, const Profiles &p)
{
    const double depth = y - p.near[size_t(x)];
    const double texture = fbm(x * 0.06, y * 0.09, 71, 4);
    QColor c = mix(QColor(0x2E, 0x48, 0x44), QColor(0x6F, 0x86, 0x72), texture * 0.8 + smoothstep(20, 0, depth) * 0.3);
    return mix(c, QColor(0x9A, 0xA8, 0xA6), smoothstep(60, 0, depth) * 0.25);
}

QColor meadow(int x, int y)
{
    const double t = (y - 680.0) / 320.0;
    const double patches = fbm(x * 0.006, y * 0.02, 89, 4);
    const double texture = fbm(x * 0.03, y * 0.08, 83, 3);
    QColor c = mix(QColor(0xB9, 0xB6, 0x78), QColor(0x5E, 0x70, 0x3E), t * 0.7 + (patches - 0.5) * 0.9);
    c = mix(c, QColor(0xE4, 0xCF, 0x86), smoothstep(0.58, 0.72, patches) * 0.5 * (1 - t));
    // Darkens only where the texture exceeds 0.5; below that the weight is negative and `mix`
    // clamps it to 0.
    return mix(c, c.darker(118), (texture - 0.5) * 1.2);
}

// `base` is the row of the trunk's foot. Tiers are drawn from the bottom up, so each overlaps the
// one below. Every tier draws two numbers from `rng`, so changing the tier count shifts all that
// is painted afterwards.
void pine(QPainter &p, double x, double base, double height, const QColor &colour, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> var(0.85, 1.15);
    const double width = height * 0.34;
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(125));
    p.drawRect(QRectF(x - height * 0.015, base - height * 0.12, height * 0.03, height * 0.12));
    const int tiers = 6;
    for (int i = 0; i < tiers; ++i) {
        const double t0 = double(i) / tiers;
        // A tier is taller than its step, which leaves no gaps: the lowest spans 0.08 to 0.34 of
        // the height and the next starts at 0.23. The topmost would reach 1.09, hence the cap at
        // the full height below.
        const double top = base - height * (0.1 + 0.9 * (t0 + 1.0 / tiers * 1.6));
        const double bottom = base - height * (0.08 + 0.9 * t0);
        const double halfWidth = width * 0.5 * (1.0 - t0 * 0.82) * var(rng);
        QPainterPath tri;
        tri.moveTo(x, std::max(top, base - height));
        tri.lineTo(x + halfWidth, bottom);
        tri.lineTo(x - halfWidth * var(rng), bottom);
        tri.closeSubpath();
        p.setBrush(i % 2 ? colour : colour.lighter(108));
        p.drawPath(tri);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_painting OUTPUT.jpg\n");
        return 2;
    }
    const Profiles p = profiles();
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            QColor c;
            const double shoreY = p.lake[size_t(x)];
            if (y < p.far[size_t(x)])
                c = sky(x, y);
            else if (y < p.near[size_t(x)])
                c = rock(x, y, p);
            else if (y < shoreY)
                c = hill(x, y, p);
            else if (y < 742) {
                // The lake mirrors what stands above its shore.
                const int mirroredY = int(shoreY - (y - shoreY) * 2.2 - 25);
                // The sideways ripple grows from nothing at the shore to about 3 pixels at the
                // lake's lower edge. It is clamped because it indexes the outlines.
                const int rippledX = std::clamp(x + int(3 * std::sin(y * 0.7) * (y - shoreY) / 80), 0, W - 1);
                QColor reflected = mirroredY < p.far[size_t(rippledX)] ? sky(rippledX, std::max(mirroredY, 0))
                                 : mirroredY < p.near[size_t(rippledX)] ? rock(rippledX, mirroredY, p)
                                                                        : hill(rippledX, mirroredY, p);
                // The water's own colour covers 35% of the reflection at the shore and 60% at row
                // 742.
                c = mix(reflected, QColor(0x5E, 0x86, 0xA6), 0.35 + 0.25 * smoothstep(shoreY, 742, y));
                c = mix(c, QColor(0xF3, 0xF6, 0xF8), 0.25 * smoothstep(0.66, 0.74, noise(x * 0.03, y * 0.5, 97)));
            } else
                c = meadow(x, y);
            img.setPixel(x, y, c.rgb());
        }
    }

    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    // One generator serves everything painted from here on, so an added, dropped or reordered draw
    // changes all later trees, stones and strokes.
    std::mt19937 rng(20240315);
    std::uniform_real_distribution<double> un(0, 1);

    // Distant pines along the far shore.
    for (int i = 0; i < 70; ++i) {
        const double x = un(rng) * W;
        // 0 at either side and 1 in the centre. Seven in ten of the central pines are skipped,
        // which keeps the view of the lake open.
        const double fromEdge = std::min(x, W - x) / (W / 2.0);
        if (fromEdge > 0.55 && un(rng) < 0.7)
            continue;
        pine(painter, x, p.lake[size_t(std::clamp(int(x), 0, W - 1))] + 2, 28 + 40 * un(rng), QColor(0x27, 0x3F, 0x38),
             rng);
    }
    // Granite boulders and shrubs in the meadow.
    for (int i = 0; i < 40; ++i) {
        const double x = 300 + un(rng) * (W - 600);
        const double y = 760 + un(rng) * 220;
        // Things lower in the picture are nearer and so larger: the factor is 0.44 at row 760 and
        // 1.32 at row 980.
        const double r = (6 + 16 * un(rng)) * (y - 650) / 250;
        if (i % 3 == 0) {
            painter.setBrush(QColor(0x8E, 0x8A, 0x84));
            painter.drawEllipse(QRectF(x - r, y - r * 0.7, 2 * r, r * 1.1));
            painter.setBrush(QColor(0xC4, 0xBF, 0xB6));
            painter.drawEllipse(QRectF(x - r * 0.8, y - r * 0.65, r * 1.1, r * 0.55));
        } else {
            painter.setBrush(QColor(0x3C, 0x52, 0x32));
            painter.drawEllipse(QRectF(x - r * 1.3, y - r * 0.8, 2.6 * r, r * 1.2));
            painter.setBrush(QColor(0x56, 0x6E, 0x42));
            painter.drawEllipse(QRectF(x - r * 1.0, y - r * 0.85, 1.5 * r, r * 0.7));
        }
    }

    // The pines that frame the foreground.
    for (int i = 0; i < 26; ++i) {
        const bool onLeft = i % 2 == 0;
        const double x = onLeft ? un(rng) * 420 - 40 : W - un(rng) * 420 + 40;
        const double base = 760 + un(rng) * 260;
        // Height grows with nearness in the same way: a foot at row 760 gives 180 to 232, one at
        // 1020 up to about 457.
        pine(painter, x, base, 180 + 260 * un(rng) * (base - 700) / 300, QColor(0x1E, 0x30, 0x2A), rng);
    }

    // Brush strokes that pick up the colour beneath them.
    const QImage base = img.copy();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 90000; ++i) {
        const double x = un(rng) * W, y = un(rng) * H;
        // Reads the copy, not the image being painted, so strokes don't pick up colour from
        // earlier strokes.
        QColor c = QColor::fromRgb(base.pixel(std::clamp(int(x), 0, W - 1), std::clamp(int(y), 0, H - 1)));
        // A factor below 100 darkens, so strokes vary from slightly darker to slightly lighter.
        c = c.lighter(int(92 + 16 * un(rng)));
        c.setAlphaF(0.45f);
        painter.save();
        painter.translate(x, y);
        // Strokes lie within 12 degrees of level, except between rows 470 and 640, where up to 35
        // more either way roughens the slopes.
        painter.rotate(-12 + 24 * un(rng) + (y < 470 ? 0 : (y < 640 ? 70 * (un(rng) - 0.5) : 0)));
        painter.setBrush(c);
        const double length = 5 + 9 * un(rng);
        painter.drawRoundedRect(QRectF(-length / 2, -1.2, length, 2.4), 1.2, 1.2);
        painter.restore();
    }
    painter.end();

    // With no format given, Qt picks it from the file name's suffix.
    if (!img.save(QString::fromLocal8Bit(argv[1]), nullptr, 90)) {
        std::fprintf(stderr, "generate_painting: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
