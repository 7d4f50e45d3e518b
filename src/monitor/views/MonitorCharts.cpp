/*
 * Turns resource readings into chart data and paints the monitor's charts and panel outline.
 * Readings become pairs of seconds relative to now (negative for the past) and a value, baldes
 * averages them into columns, and MonitorCharts::serie packs those into a map that
 * MonitorCharts::leitura then reads for the text row. The namespace functions keep no state: they
 * return numbers, text, dots or a path. The painted items hold the properties, ask for a repaint
 * when one changes, and call the geometry functions with their current size while painting. An
 * unmeasured column stays distinct from a measured zero throughout, as an empty bucket and later
 * as a false flag in medido.
 */
#include "MonitorCharts.h"

#include "BytesText.h"
#include "MonitorLeitura.h"
#include "TimingCurve.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace HistoryMath {

// A range other than 1 or 2 falls back to five minutes.
double span(int faixa)
{
    return faixa == 2 ? 86400 : faixa == 1 ? 3600 : 300;
}

// The newest sample gets −2 rather than 0: three values are placed at −6, −4 and −2. With 150
// values the oldest lands on −300, which baldes drops from a 300 s window.
QList<std::pair<double, double>> liveSeries(const QList<double> &values)
{
    QList<std::pair<double, double>> out;
    const qsizetype n = values.size();
    out.reserve(n);
    for (qsizetype k = 0; k < n; ++k)
        out.append({2.0 * double(k - n), values[k]});
    return out;
}

// A point without `recurso` is skipped instead of counted as zero, so its column can stay empty
// and doesn't pull the mean down.
QList<std::pair<double, double>> minuteSeries(const QVariantList &minutos, double nowMs, const QString &recurso)
{
    QList<std::pair<double, double>> out;
    for (const QVariant &v : minutos) {
        const QVariantMap point = v.toMap();
        const QVariant value = point.value(QStringLiteral("v")).toMap().value(recurso);
        if (!value.isValid())
            continue;
        out.append({(point.value(QStringLiteral("t")).toDouble() - nowMs) / 1000, value.toDouble()});
    }
    return out;
}

// Sums and counts are gathered per column first, then divided. With a 300 s window and 60 columns,
// a pair at −2 gives 298 / 300 × 60 = 59.6, so column 59. One at +5 would give 61 and is held to
// 59. A zero or negative `n` yields an empty list.
QList<Bucket> baldes(const QList<std::pair<double, double>> &pares, double janela, int n)
{
    QList<double> sums(std::max(0, n), 0.0);
    QList<int> counts(std::max(0, n), 0);
    for (const auto &[t, v] : pares) {
        if (n <= 0 || t <= -janela)
            continue;
        const int col = std::min(n - 1, int((janela + t) / janela * n));
        sums[col] += v;
        counts[col] += 1;
    }
    QList<Bucket> out;
    for (int c = 0; c < n; ++c)
        out.append(counts[c] > 0 ? Bucket(sums[c] / counts[c]) : std::nullopt);
    return out;
}

// Shared by teto and texto, so the resources drawn against a fixed 100 are the same ones written
// with a percent sign.
static bool isPercent(const QString &recurso)
{
    return recurso == QLatin1String("cpu") || recurso == QLatin1String("memoria") || recurso == QLatin1String("gpu")
           || recurso == QLatin1String("bateria");
}

// The ceiling is always above zero, which matters because DotMatrix::dots divides by it. A largest
// bucket of 200 gives 230; buckets that are all zero give 0.0001.
double teto(const QString &recurso, const QList<Bucket> &buckets)
{
    if (isPercent(recurso))
        return 100;
    std::optional<double> largest;
    for (const Bucket &b : buckets) {
        if (b)
            largest = std::max(largest.value_or(*b), *b);
    }
    return largest ? std::max(1.15 * *largest, 0.0001) : 1.15;
}

QString texto(const QString &recurso, double value)
{
    if (isPercent(recurso))
        return MonitorText::fixed(value, 0) + QLatin1Char('%');
    if (recurso == QLatin1String("temperatura"))
        return MonitorText::fixed(value, 0) + QStringLiteral(" °C");
    return MonitorText::rate(value);
}

// The age is that of the column's older edge. Over five minutes in 60 columns, the last column (i
// = 59) reads 5 s and the first is 300 s old, which goes through the duration text instead.
QString rotuloTempo(int faixa, int i, int n)
{
    const double x = span(faixa) * (n - i) / std::max(1, n);
    if (x < 60)
        return QStringLiteral("há ") + QString::number(int(x)) + QStringLiteral(" s");
    return QStringLiteral("há ") + MonitorView::duration(x);
}

// Returns −1 without columns, the value GraficoPontos starts with and leitura treats as no hover.
// With 60 columns over a width of 300, x = 95 gives column 19.
int cursorFor(double x, double width, int colunas)
{
    if (colunas <= 0)
        return -1;
    const double column = std::floor(x / std::max(width, 1.0) * colunas);
    // Clamping happens while the number is still a double, so a pointer far outside the chart
    // can't overflow the conversion to int; it picks the first or last column.
    return int(std::clamp(column, 0.0, double(colunas - 1)));
}

} // namespace HistoryMath

namespace DotMatrix {

// Each column is filled from the bottom up. `teto` must be above zero. With a value of 37, a
// ceiling of 100 and 10 rows, the level is 3.7: rows 0 to 2 are full, row 3 is lit at 0.7 and the
// six above get hairline dots.
QList<ChartDot> dots(const QList<qreal> &values, const QList<bool> &medido, qreal teto, int cursor, int linhas, QSizeF size)
{
    QList<ChartDot> out;
    const qsizetype n = values.size();
    if (n == 0 || linhas <= 0)
        return out;
    const qreal w = size.width(), h = size.height();
    const qreal c = n == 1 ? w : w / n;
    const qreal r = h / linhas;
    // The smaller of column and row pitch sets the largest diameter, so neighbouring dots don't
    // touch in either direction.
    const qreal d = 0.92 * std::min(c, r);
    for (qsizetype i = 0; i < n; ++i) {
        // `medido` may be shorter than `values`, since the two are set separately; a column beyond
        // its end counts as unmeasured and shows hairline dots alone.
        const bool measured = i < medido.size() && medido[i];
        const qreal f = measured ? std::min<qreal>(1, std::max<qreal>(0, values[i]) / teto) * linhas : 0;
        const qreal o = cursor == i ? 1.0 : 0.92;
        const qreal x = c * i + c / 2;
        for (int j = 0; j < linhas; ++j) {
            const qreal m = std::clamp<qreal>(f - j, 0, 1);
            const qreal y = h - r * j - r / 2;
            if (m > 0) {
                // Lit dots shrink towards the top: with 10 rows the factor runs from 1 at the
                // bottom to 0.775. A partly filled row shrinks further, but never below 0.35 of
                // its row's size, so a small remainder stays visible.
                const qreal s = (0.75 + 0.25 * (1 - qreal(j) / linhas)) * d * (0.35 + 0.65 * std::sqrt(m));
                out.append({QRectF(x - s / 2, y - s / 2, s, s), true, o});
            } else {
                out.append({QRectF(x - 0.8, y - 0.8, 1.6, 1.6), false, 1});
            }
        }
    }
    return out;
}

} // namespace DotMatrix

namespace MiniDots {

// Dots scale to the largest of the values kept, with a floor of 0.0001 so that all-zero input
// doesn't divide by zero. Zero sits 2 above the bottom edge and the largest value 4 below the top.
QList<ChartDot> dots(const QList<qreal> &values, QSizeF size)
{
    QList<ChartDot> out;
    const qsizetype n = std::min<qsizetype>(values.size(), 12);
    if (n == 0)
        return out;
    const QList<qreal> last = values.mid(values.size() - n);
    const qreal largest = *std::max_element(last.begin(), last.end());
    const qreal m = largest > 0.0001 ? largest : 0.0001;
    const qreal w = size.width() / 12, h = size.height();
    for (qsizetype k = 0; k < n; ++k) {
        const qreal v = last[k];
        const qreal d = (w - 1.5) * 0.9 * std::sqrt(std::max<qreal>(0, v) / m) + 2;
        const qreal y = (h - 2) - (h - 6) * v / m;
        // Short histories are pushed to the right: three values take slots 9 to 11. Opacity
        // depends on the position among the values kept, so the newest of three gets about 0.51
        // and full opacity needs all 12.
        out.append({QRectF(w * (12 - n + k), y - d / 2, d, d), true, 0.35 + 0.65 * qreal(k + 1) / 12});
    }
    return out;
}

} // namespace MiniDots

namespace ToothOutline {

// With a width of 300, raio 26 and meia 16, the tip stays between 42 and 258. The nested min and
// max also work when the lower bound exceeds the upper one, a case std::clamp leaves undefined.
qreal tipX(qreal width, qreal denteX, qreal raio, qreal meia)
{
    return std::min(std::max(denteX, raio + meia), width - raio - meia);
}

// The rectangle's top edge is y = 0 and the tooth rises to −alto, so the caller must shift the
// painter down to make room. The outline runs clockwise from the top left, hence the negative arc
// sweeps.
QPainterPath path(QSizeF size, qreal denteX, qreal raio, qreal meia, qreal alto)
{
    const qreal w = size.width(), h = size.height();
    const qreal x = tipX(w, denteX, raio, meia);
    const qreal r2 = 2 * raio;
    QPainterPath p;
    p.moveTo(raio, 0);
    p.lineTo(x - meia, 0);
    // The control points lie level with the ends of each curve, so the tooth leaves the edge and
    // rounds its tip without a corner.
    p.cubicTo(x - 0.45 * meia, 0, x - 0.4 * meia, -alto, x, -alto);
    p.cubicTo(x + 0.4 * meia, -alto, x + 0.45 * meia, 0, x + meia, 0);
    p.lineTo(w - raio, 0);
    p.arcTo(w - r2, 0, r2, r2, 90, -90);
    p.lineTo(w, h - raio);
    p.arcTo(w - r2, h - r2, r2, r2, 0, -90);
    p.lineTo(raio, h);
    p.arcTo(0, h - r2, r2, r2, 270, -90);
    p.lineTo(0, raio);
    p.arcTo(0, 0, r2, r2, 180, -90);
    p.closeSubpath();
    return p;
}

} // namespace ToothOutline

namespace VetorAnimado {

// The result is as long as the longer operand, which lets lerp blend charts with different column
// counts: missing entries rise from zero or sink to it.
static QList<qreal> combine(const QList<qreal> &a, const QList<qreal> &b, qreal sign)
{
    QList<qreal> out(std::max(a.size(), b.size()), 0.0);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = (i < a.size() ? a[i] : 0) + sign * (i < b.size() ? b[i] : 0);
    return out;
}

QList<qreal> add(const QList<qreal> &a, const QList<qreal> &b) { return combine(a, b, 1); }
QList<qreal> sub(const QList<qreal> &a, const QList<qreal> &b) { return combine(a, b, -1); }

QList<qreal> scale(const QList<qreal> &a, qreal factor)
{
    QList<qreal> out = a;
    for (qreal &v : out)
        v *= factor;
    return out;
}

qreal magnitudeSquared(const QList<qreal> &a)
{
    qreal sum = 0;
    for (qreal v : a)
        sum += v * v;
    return sum;
}

QList<qreal> lerp(const QList<qreal> &a, const QList<qreal> &b, qreal p) { return add(a, scale(sub(b, a), p)); }

} // namespace VetorAnimado

// The mean and peak are taken over column means, not raw readings. Columns averaging 15 and 60
// give a mean of 37.5 and a peak of 60, however many readings each held. Empty columns are left
// out of both.
QVariantMap MonitorCharts::serie(int faixa, const QVariant &vivo, const QVariantList &minutos, double nowMs, const QString &recurso, int colunas)
{
    QList<std::pair<double, double>> pares;
    if (faixa == 0) {
        QList<double> values;
        for (const QVariant &v : vivo.toList())
            values.append(v.toDouble());
        pares = HistoryMath::liveSeries(values);
    } else {
        pares = HistoryMath::minuteSeries(minutos, nowMs, recurso);
    }
    const QList<HistoryMath::Bucket> buckets = HistoryMath::baldes(pares, HistoryMath::span(faixa), colunas);
    QVariantList valores, medido;
    double sum = 0, peak = 0;
    int measured = 0;
    for (const HistoryMath::Bucket &b : buckets) {
        // An empty column is stored as 0 with a false flag, keeping both lists the same length and
        // index for index aligned.
        valores.append(b.value_or(0));
        medido.append(b.has_value());
        if (b) {
            // The first measured column seeds the peak, so a series entirely below zero doesn't
            // report 0.
            peak = measured == 0 ? *b : std::max(peak, *b);
            sum += *b;
            ++measured;
        }
    }
    return {{QStringLiteral("valores"), valores},
            {QStringLiteral("medido"), medido},
            {QStringLiteral("teto"), HistoryMath::teto(recurso, buckets)},
            {QStringLiteral("measured"), measured},
            {QStringLiteral("mean"), measured > 0 ? sum / measured : 0},
            {QStringLiteral("peak"), peak}};
}

// A hovered column comes first, then the mean and peak, then a waiting text when nothing was
// measured. `colunas` must be the count given to serie, or the time label won't match the column's
// value.
QVariantMap MonitorCharts::leitura(const QVariantMap &serie, int cursor, int faixa, const QString &recurso, int colunas)
{
    const QVariantList valores = serie.value(QStringLiteral("valores")).toList();
    const QVariantList medido = serie.value(QStringLiteral("medido")).toList();
    if (cursor >= 0 && cursor < valores.size()) {
        const QString value = medido.value(cursor).toBool() ? HistoryMath::texto(recurso, valores[cursor].toDouble()) : QStringLiteral("sem leitura");
        return {{QStringLiteral("left"), HistoryMath::rotuloTempo(faixa, cursor, colunas)},
                {QStringLiteral("right"), value},
                {QStringLiteral("leitura"), true}};
    }
    if (serie.value(QStringLiteral("measured")).toInt() > 0)
        return {{QStringLiteral("left"), QStringLiteral("média ") + HistoryMath::texto(recurso, serie.value(QStringLiteral("mean")).toDouble())},
                {QStringLiteral("right"), QStringLiteral("pico ") + HistoryMath::texto(recurso, serie.value(QStringLiteral("peak")).toDouble())},
                {QStringLiteral("leitura"), false}};
    return {{QStringLiteral("left"), faixa == 0 ? QStringLiteral("Juntando leituras…")
                                                    : QStringLiteral("Ainda sem histórico: o Varrelo guarda um ponto por minuto.")},
            {QStringLiteral("right"), QString()},
            {QStringLiteral("leitura"), false}};
}

// The animation drives m_progress from 0 to 1, and each step requests a repaint. m_progress itself
// starts at 1, meaning settled.
GraficoPontos::GraficoPontos(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(400);
    m_animation.setEasingCurve(TimingCurve::easeOut());
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

// m_from must be worked out before m_to and m_progress are overwritten, as it captures the blend
// on screen. Repainting is left to the animation's steps.
void GraficoPontos::setValores(const QList<qreal> &v)
{
    if (v == m_to)
        return;
    // The drawing glides from wherever it is now.
    m_from = VetorAnimado::lerp(m_from, m_to, m_progress);
    m_to = v;
    m_progress = 0;
    // Starting an animation that is already running has no effect, so it is stopped first to begin
    // again from 0.
    m_animation.stop();
    m_animation.start();
    emit valoresChanged();
}

// The flags apply at once, without a glide, even while the column heights are still moving.
void GraficoPontos::setMedido(const QList<bool> &m)
{
    if (m == m_medido)
        return;
    m_medido = m;
    update();
    emit medidoChanged();
}

void GraficoPontos::setTeto(qreal t)
{
    if (t == m_teto)
        return;
    m_teto = t;
    update();
    emit tetoChanged();
}

void GraficoPontos::setCursor(int c)
{
    if (c == m_cursor)
        return;
    m_cursor = c;
    update();
    emit cursorChanged();
}

void GraficoPontos::setLinhas(int l)
{
    if (l == m_linhas)
        return;
    m_linhas = l;
    update();
    emit linhasChanged();
}

void GraficoPontos::setCor(const QColor &c)
{
    if (c == m_cor)
        return;
    m_cor = c;
    update();
    emit corChanged();
}

void GraficoPontos::setHairlineColor(const QColor &c)
{
    if (c == m_hairlineColor)
        return;
    m_hairlineColor = c;
    update();
    emit hairlineColorChanged();
}

void GraficoPontos::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The blend is as long as the longer list. Going from 60 columns to 30, it is cut to 30 at
    // once; otherwise the old columns would keep narrowing the new ones until the next change.
    const QList<qreal> shown = VetorAnimado::lerp(m_from, m_to, m_progress).mid(0, m_to.size());
    for (const ChartDot &dot : DotMatrix::dots(shown, m_medido, m_teto, m_cursor, m_linhas, size())) {
        painter->setOpacity(dot.opacity);
        painter->setBrush(dot.lit ? m_cor : m_hairlineColor);
        painter->drawEllipse(dot.rect);
    }
}

MiniHistoria::MiniHistoria(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void MiniHistoria::setValores(const QList<qreal> &v)
{
    if (v == m_valores)
        return;
    m_valores = v;
    update();
    emit valoresChanged();
}

void MiniHistoria::setCor(const QColor &c)
{
    if (c == m_cor)
        return;
    m_cor = c;
    update();
    emit corChanged();
}

void MiniHistoria::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_cor);
    for (const ChartDot &dot : MiniDots::dots(m_valores, size())) {
        painter->setOpacity(dot.opacity);
        painter->drawEllipse(dot.rect);
    }
}

// The properties declared with MEMBER have no setter here; their generated writes emit changed, so
// this one connection repaints for them and for setDenteX alike.
PainelDente::PainelDente(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &PainelDente::changed, this, [this] { update(); });
}

void PainelDente::setDenteX(qreal x)
{
    if (x == m_denteX)
        return;
    m_denteX = x;
    emit changed();
}

void PainelDente::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The shift by `alto` brings the tooth's tip inside the item. The extra half unit, with the
    // size reduced by 1 below, keeps the one-unit stroke from being cut off at the edges.
    painter->translate(0.5, m_alto + 0.5);
    const QPainterPath outline = ToothOutline::path(QSizeF(width() - 1, height() - m_alto - 1), m_denteX, m_raio, m_meia, m_alto);
    painter->setBrush(m_fillColor);
    painter->setPen(QPen(m_strokeColor, 1));
    painter->drawPath(outline);
}
