#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The island's progress ring: a faint full track and an orange arc of
// `length` (a fraction of the circle) starting at the item's twelve
// o'clock and running clockwise.
class AnelArc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(AnelArc)
    Q_PROPERTY(qreal length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit AnelArc(QQuickItem *parent = nullptr);

    // The arc for a fraction done: 0.28 of the circle without one, never
    // less than 0.04, never more than the whole circle.
    [[nodiscard]] static qreal lengthTo(std::optional<double> progresso);
    Q_INVOKABLE static qreal lengthFor(const QVariant &progresso);

    qreal length() const { return m_length; }
    void setLength(qreal length);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void lengthChanged();
    void colorChanged();

private:
    qreal m_length = 0.28;
    QColor m_color{0xFF, 0x6A, 0x2B};
};
