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

double hash(int x, int y, int seed)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

double ruido(double x, double y, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
    const double c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

double fbm(double x, double y, int seed, int oitavas = 5)
{
    double soma = 0, amp = 0.5, norma = 0;
    for (int i = 0; i < oitavas; ++i) {
        soma += amp * ruido(x, y, seed + i * 17);
        norma += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return soma / norma;
}

// Sharp crests: folded noise, squared.
double cristas(double x, int seed)
{
    double soma = 0, amp = 0.55, norma = 0;
    for (int i = 0; i < 6; ++i) {
        const double n = 1.0 - std::abs(ruido(x, 0.5, seed + i * 31) * 2 - 1);
        soma += amp * n * n;
        norma += amp;
        x *= 2.1;
        amp *= 0.48;
    }
    return soma / norma;
}

QColor misturar(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

double suave(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

struct Profiles {
    std::vector<double> longe, perto, lago;
};

Profiles profiles()
{
    Profiles p;
    p.longe.resize(W);
    p.perto.resize(W);
    p.lago.resize(W);
    for (int x = 0; x < W; ++x) {
        const double u = double(x) / W;
        // The high range peaks left of centre and again to the right.
        const double massa = 0.55 + 0.45 * std::sin(u * 3.1 + 0.35) * (0.8 + 0.2 * std::sin(u * 7.0));
        p.longe[size_t(x)] = 455 - 250 * massa * cristas(u * 5.5 + 2.0, 11) - 35 * fbm(u * 20, 1, 3);
        p.perto[size_t(x)] = 590 - 120 * fbm(u * 4.0 + 7, 2, 19, 4) - 14 * fbm(u * 60, 3, 23, 3);
        p.lago[size_t(x)] = 668 + 10 * std::sin(u * 9.0) + 6 * fbm(u * 30, 4, 29, 3);
    }
    return p;
}

QColor ceu(int x, int y)
{
    const double t = y / 470.0;
    QColor c = misturar(QColor(0x8D, 0xB6, 0xDF), QColor(0xF6, 0xE7, 0xD3), std::pow(t, 1.3));
    const double nuvem = suave(0.55, 0.78, fbm(x * 0.0045, y * 0.014, 41)) * suave(330, 80, y);
    return misturar(c, QColor(0xFC, 0xF8, 0xF2), nuvem * 0.85);
}

double cristaEm(const Profiles &p, double x)
{
    return p.longe[size_t(std::clamp(int(x), 0, W - 1))];
}

QColor rocha(int x, int y, const Profiles &p)
{
    const double fundo = y - cristaEm(p, x);
    // The face's slope averaged over a window that widens with depth: near
    // the crest every notch shows, lower down whole spurs catch the light.
    const double janela = 6 + fundo * 0.9;
    const double inclinacao = (cristaEm(p, x - janela) - cristaEm(p, x + janela)) / (2 * janela);
    // Strata run down the fall line, slanting with the face.
    const double estrato = fbm((x + fundo * inclinacao * 1.8) * 0.035, fundo * 0.012, 53, 4);
    double luz = 0.5 + 0.5 * std::tanh(inclinacao * 3.2) + (estrato - 0.5) * 0.55;
    luz = std::clamp(luz, 0.0, 1.0);
    QColor c = misturar(QColor(0x33, 0x39, 0x4A), QColor(0xE0, 0xD9, 0xCF), luz);
    // Snow near the crests, lingering in the gullies further down.
    const double linhaDeNeve = 22 + 55 * fbm(x * 0.008, 5, 61, 3);
    const double neve = suave(linhaDeNeve + 25, linhaDeNeve - 25, fundo + (0.5 - estrato) * 110);
    c = misturar(c, luz > 0.5 ? QColor(0xFB, 0xFB, 0xFC) : QColor(0xB8, 0xC6, 0xDA), neve);
    // Haze at the foot of the range.
    return misturar(c, QColor(0xCF, 0xD5, 0xDE), suave(60, 240, fundo) * 0.5);
}

QColor colina(int x, int y, const Profiles &p)
{
    const double fundo = y - p.perto[size_t(x)];
    const double textura = fbm(x * 0.06, y * 0.09, 71, 4);
    QColor c = misturar(QColor(0x2E, 0x48, 0x44), QColor(0x6F, 0x86, 0x72), textura * 0.8 + suave(20, 0, fundo) * 0.3);
    return misturar(c, QColor(0x9A, 0xA8, 0xA6), suave(60, 0, fundo) * 0.25);
}

QColor prado(int x, int y)
{
    const double t = (y - 680.0) / 320.0;
    const double manchas = fbm(x * 0.006, y * 0.02, 89, 4);
    const double textura = fbm(x * 0.03, y * 0.08, 83, 3);
    QColor c = misturar(QColor(0xB9, 0xB6, 0x78), QColor(0x5E, 0x70, 0x3E), t * 0.7 + (manchas - 0.5) * 0.9);
    c = misturar(c, QColor(0xE4, 0xCF, 0x86), suave(0.58, 0.72, manchas) * 0.5 * (1 - t));
    return misturar(c, c.darker(118), (textura - 0.5) * 1.2);
}

void pinheiro(QPainter &p, double x, double base, double altura, const QColor &cor, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> var(0.85, 1.15);
    const double largura = altura * 0.34;
    p.setPen(Qt::NoPen);
    p.setBrush(cor.darker(125));
    p.drawRect(QRectF(x - altura * 0.015, base - altura * 0.12, altura * 0.03, altura * 0.12));
    const int camadas = 6;
    for (int i = 0; i < camadas; ++i) {
        const double t0 = double(i) / camadas;
        const double topo = base - altura * (0.1 + 0.9 * (t0 + 1.0 / camadas * 1.6));
        const double baixo = base - altura * (0.08 + 0.9 * t0);
        const double meia = largura * 0.5 * (1.0 - t0 * 0.82) * var(rng);
        QPainterPath tri;
        tri.moveTo(x, std::max(topo, base - altura));
        tri.lineTo(x + meia, baixo);
        tri.lineTo(x - meia * var(rng), baixo);
        tri.closeSubpath();
        p.setBrush(i % 2 ? cor : cor.lighter(108));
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
            const double lago = p.lago[size_t(x)];
            if (y < p.longe[size_t(x)])
                c = ceu(x, y);
            else if (y < p.perto[size_t(x)])
                c = rocha(x, y, p);
            else if (y < lago)
                c = colina(x, y, p);
            else if (y < 742) {
                // The lake mirrors what stands above its shore.
                const int espelho = int(lago - (y - lago) * 2.2 - 25);
                const int ondulado = std::clamp(x + int(3 * std::sin(y * 0.7) * (y - lago) / 80), 0, W - 1);
                QColor refletido = espelho < p.longe[size_t(ondulado)] ? ceu(ondulado, std::max(espelho, 0))
                                 : espelho < p.perto[size_t(ondulado)] ? rocha(ondulado, espelho, p)
                                                                      : colina(ondulado, espelho, p);
                c = misturar(refletido, QColor(0x5E, 0x86, 0xA6), 0.35 + 0.25 * suave(lago, 742, y));
                c = misturar(c, QColor(0xF3, 0xF6, 0xF8), 0.25 * suave(0.66, 0.74, ruido(x * 0.03, y * 0.5, 97)));
            } else
                c = prado(x, y);
            img.setPixel(x, y, c.rgb());
        }
    }

    QPainter pintor(&img);
    pintor.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(20240315);
    std::uniform_real_distribution<double> un(0, 1);

    // Distant pines along the far shore.
    for (int i = 0; i < 70; ++i) {
        const double x = un(rng) * W;
        const double lado = std::min(x, W - x) / (W / 2.0);
        if (lado > 0.55 && un(rng) < 0.7)
            continue;
        pinheiro(pintor, x, p.lago[size_t(std::clamp(int(x), 0, W - 1))] + 2, 28 + 40 * un(rng), QColor(0x27, 0x3F, 0x38), rng);
    }
    // Granite boulders and shrubs in the meadow.
    for (int i = 0; i < 40; ++i) {
        const double x = 300 + un(rng) * (W - 600);
        const double y = 760 + un(rng) * 220;
        const double r = (6 + 16 * un(rng)) * (y - 650) / 250;
        if (i % 3 == 0) {
            pintor.setBrush(QColor(0x8E, 0x8A, 0x84));
            pintor.drawEllipse(QRectF(x - r, y - r * 0.7, 2 * r, r * 1.1));
            pintor.setBrush(QColor(0xC4, 0xBF, 0xB6));
            pintor.drawEllipse(QRectF(x - r * 0.8, y - r * 0.65, r * 1.1, r * 0.55));
        } else {
            pintor.setBrush(QColor(0x3C, 0x52, 0x32));
            pintor.drawEllipse(QRectF(x - r * 1.3, y - r * 0.8, 2.6 * r, r * 1.2));
            pintor.setBrush(QColor(0x56, 0x6E, 0x42));
            pintor.drawEllipse(QRectF(x - r * 1.0, y - r * 0.85, 1.5 * r, r * 0.7));
        }
    }

    // The pines that frame the foreground.
    for (int i = 0; i < 26; ++i) {
        const bool esquerda = i % 2 == 0;
        const double x = esquerda ? un(rng) * 420 - 40 : W - un(rng) * 420 + 40;
        const double base = 760 + un(rng) * 260;
        pinheiro(pintor, x, base, 180 + 260 * un(rng) * (base - 700) / 300, QColor(0x1E, 0x30, 0x2A), rng);
    }

    // Brush strokes that pick up the colour beneath them.
    const QImage base = img.copy();
    pintor.setPen(Qt::NoPen);
    for (int i = 0; i < 90000; ++i) {
        const double x = un(rng) * W, y = un(rng) * H;
        QColor c = QColor::fromRgb(base.pixel(std::clamp(int(x), 0, W - 1), std::clamp(int(y), 0, H - 1)));
        c = c.lighter(int(92 + 16 * un(rng)));
        c.setAlphaF(0.45f);
        pintor.save();
        pintor.translate(x, y);
        pintor.rotate(-12 + 24 * un(rng) + (y < 470 ? 0 : (y < 640 ? 70 * (un(rng) - 0.5) : 0)));
        pintor.setBrush(c);
        const double comprimento = 5 + 9 * un(rng);
        pintor.drawRoundedRect(QRectF(-comprimento / 2, -1.2, comprimento, 2.4), 1.2, 1.2);
        pintor.restore();
    }
    pintor.end();

    if (!img.save(QString::fromLocal8Bit(argv[1]), nullptr, 90)) {
        std::fprintf(stderr, "generate_painting: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
