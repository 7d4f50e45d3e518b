#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The line of a small history chart in a w × h rectangle: 48 slots with the
// newest value at the right edge, each value clamped to 0...top and drawn
// between 1 above the bottom and 1 below the top, joined by cubic segments
// whose control points sit halfway across (horizontal tangents, no
// overshoot). Closed, it runs down to the bottom edge and back. Fewer than
// two values give an empty path.
namespace LinhaHistorico {
[[nodiscard]] QPainterPath path(const QList<qreal> &values, qreal top, bool fechada, QSizeF size);
}

// A small line chart with a soft filled area under it.
class Sparkline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(Sparkline)

    Q_PROPERTY(QList<qreal> values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    // The value drawn at the top; undefined uses the largest value.
    Q_PROPERTY(QVariant maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)

public:
    explicit Sparkline(QQuickItem *parent = nullptr);

    QList<qreal> values() const { return m_values; }
    void setValues(const QList<qreal> &values);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    QVariant maxValue() const { return m_maxValue; }
    void setMaxValue(const QVariant &maxValue);

    // The value at the top edge, never below 0.0001.
    [[nodiscard]] static qreal topo(const QList<qreal> &values, const QVariant &maxValue);

    void paint(QPainter *painter) override;

signals:
    void valuesChanged();
    void tintChanged();
    void maxValueChanged();

private:
    QList<qreal> m_values;
    QColor m_tint = Qt::black;
    QVariant m_maxValue;
};
