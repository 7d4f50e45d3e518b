#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

// One dot of a dot chart: its bounding square, whether it is a lit dot (else
// a hairline dot) and its opacity.
struct ChartDot {
    QRectF rect;
    bool lit = false;
    qreal opacity = 1;
    friend bool operator==(const ChartDot &, const ChartDot &) = default;
};

// The history chart's numbers: buckets, ceiling, texts.
namespace HistoryMath {
using Bucket = std::optional<double>;
// Span in seconds of a range: 0 "5 min", 1 "1 h", 2 "24 h".
double span(int faixa);
// Live samples, one every 2 s, newest last: (age in seconds, value).
QList<std::pair<double, double>> liveSeries(const QList<double> &values);
// Per-minute points ({t: ms since the epoch, v: {recurso: value}}) that carry
// `recurso`, aged against `nowMs`.
QList<std::pair<double, double>> minuteSeries(const QVariantList &minutos, double nowMs, const QString &recurso);
// `n` columns over the last `janela` seconds: the mean of each column's pairs,
// none where no pair fell. A pair exactly one window old is out; a pair newer
// than now lands in the last column.
QList<Bucket> baldes(const QList<std::pair<double, double>> &pares, double janela, int n);
// 100 for percentages, else 1.15 × the largest measured bucket (at least
// 0.0001), 1.15 with none measured.
double teto(const QString &recurso, const QList<Bucket> &buckets);
QString texto(const QString &recurso, double value);
// The age of column `i` of `n`: "há 7 s", "há 1d 0h".
QString rotuloTempo(int faixa, int i, int n);
// Column under the pointer at `x` in a chart `width` wide.
int cursorFor(double x, double width, int colunas);
} // namespace HistoryMath

// Dot-matrix drawing: one column per value, `linhas` rows.
namespace DotMatrix {
QList<ChartDot> dots(const QList<qreal> &values, const QList<bool> &medido, qreal teto, int cursor, int linhas, QSizeF size);
}

// The usage row's dot history: the last 12 values in 12 slots.
namespace MiniDots {
QList<ChartDot> dots(const QList<qreal> &values, QSizeF size);
}

// The detail panel's outline: a rounded rectangle with a rounded tooth on
// its top edge, the tip at `denteX` kept within [raio + meia, w − raio − meia]
// (the upper bound wins when the rectangle is too narrow).
namespace ToothOutline {
qreal tipX(qreal width, qreal denteX, qreal raio, qreal meia);
QPainterPath path(QSizeF size, qreal denteX, qreal raio, qreal meia, qreal alto);
}

// Vectors of chart values: element-wise sums padded with zeros, scaling.
namespace VetorAnimado {
QList<qreal> add(const QList<qreal> &a, const QList<qreal> &b);
QList<qreal> sub(const QList<qreal> &a, const QList<qreal> &b);
QList<qreal> scale(const QList<qreal> &a, qreal factor);
qreal magnitudeSquared(const QList<qreal> &a);
// a + (b − a) × p.
QList<qreal> lerp(const QList<qreal> &a, const QList<qreal> &b, qreal p);
}

// The history chart's data for QML.
class MonitorCharts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // {valores, medido, teto, measured (count), media, pico}
    Q_INVOKABLE static QVariantMap serie(int faixa, const QVariant &vivo, const QVariantList &minutos, double nowMs,
                                         const QString &recurso, int colunas);
    // The reading row: {left, right, leitura (hovered)}.
    Q_INVOKABLE static QVariantMap leitura(const QVariantMap &serie, int cursor, int faixa, const QString &recurso, int colunas);
    Q_INVOKABLE static int cursorFor(double x, double width, int colunas) { return HistoryMath::cursorFor(x, width, colunas); }
};

// The dot-matrix chart; a change of values glides over 0.4 s.
class GraficoPontos : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(GraficoPontos)
    Q_PROPERTY(QList<qreal> valores READ valores WRITE setValores NOTIFY valoresChanged)
    Q_PROPERTY(QList<bool> medido READ medido WRITE setMedido NOTIFY medidoChanged)
    Q_PROPERTY(qreal teto READ teto WRITE setTeto NOTIFY tetoChanged)
    Q_PROPERTY(int cursor READ cursor WRITE setCursor NOTIFY cursorChanged)
    Q_PROPERTY(int linhas READ linhas WRITE setLinhas NOTIFY linhasChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY corChanged)
    Q_PROPERTY(QColor hairlineColor READ hairlineColor WRITE setHairlineColor NOTIFY hairlineColorChanged)

public:
    explicit GraficoPontos(QQuickItem *parent = nullptr);

    QList<qreal> valores() const { return m_to; }
    void setValores(const QList<qreal> &v);
    QList<bool> medido() const { return m_medido; }
    void setMedido(const QList<bool> &m);
    qreal teto() const { return m_teto; }
    void setTeto(qreal t);
    int cursor() const { return m_cursor; }
    void setCursor(int c);
    int linhas() const { return m_linhas; }
    void setLinhas(int l);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &c);
    QColor hairlineColor() const { return m_hairlineColor; }
    void setHairlineColor(const QColor &c);

    void paint(QPainter *painter) override;

signals:
    void valoresChanged();
    void medidoChanged();
    void tetoChanged();
    void cursorChanged();
    void linhasChanged();
    void corChanged();
    void hairlineColorChanged();

private:
    QList<qreal> m_from;
    QList<qreal> m_to;
    qreal m_progress = 1;
    QVariantAnimation m_animation;
    QList<bool> m_medido;
    qreal m_teto = 1;
    int m_cursor = -1;
    int m_linhas = 10;
    QColor m_cor = Qt::black;
    QColor m_hairlineColor = Qt::gray;
};

// The usage row's dot history, in one colour.
class MiniHistoria : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(MiniHistoria)
    Q_PROPERTY(QList<qreal> valores READ valores WRITE setValores NOTIFY valoresChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY corChanged)

public:
    explicit MiniHistoria(QQuickItem *parent = nullptr);
    QList<qreal> valores() const { return m_valores; }
    void setValores(const QList<qreal> &v);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &c);
    void paint(QPainter *painter) override;

signals:
    void valoresChanged();
    void corChanged();

private:
    QList<qreal> m_valores;
    QColor m_cor = Qt::black;
};

// The panel's outline, filled and stroked. The item is `alto` taller than
// the panel: the tooth takes its top `alto` points.
class PainelDente : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PainelDente)
    Q_PROPERTY(qreal denteX READ denteX WRITE setDenteX NOTIFY changed)
    Q_PROPERTY(qreal raio MEMBER m_raio NOTIFY changed)
    Q_PROPERTY(qreal meia MEMBER m_meia NOTIFY changed)
    Q_PROPERTY(qreal alto MEMBER m_alto NOTIFY changed)
    Q_PROPERTY(QColor fillColor MEMBER m_fillColor NOTIFY changed)
    Q_PROPERTY(QColor strokeColor MEMBER m_strokeColor NOTIFY changed)

public:
    explicit PainelDente(QQuickItem *parent = nullptr);
    qreal denteX() const { return m_denteX; }
    void setDenteX(qreal x);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    qreal m_denteX = 0;
    qreal m_raio = 26;
    qreal m_meia = 16;
    qreal m_alto = 11;
    QColor m_fillColor = Qt::white;
    QColor m_strokeColor = Qt::gray;
};
