#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The island's progress ring: a faint full track and an orange arc of
// `comprimento` (a fraction of the circle) starting at the item's twelve
// o'clock and running clockwise.
class ArcoDoAnel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ArcoDoAnel)
    Q_PROPERTY(qreal comprimento READ comprimento WRITE setComprimento NOTIFY comprimentoChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY corChanged)

public:
    explicit ArcoDoAnel(QQuickItem *parent = nullptr);

    // The arc for a fraction done: 0.28 of the circle without one, never
    // less than 0.04, never more than the whole circle.
    [[nodiscard]] static qreal comprimentoPara(std::optional<double> progresso);
    Q_INVOKABLE static qreal comprimentoDe(const QVariant &progresso);

    qreal comprimento() const { return m_comprimento; }
    void setComprimento(qreal comprimento);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

    void paint(QPainter *painter) override;

signals:
    void comprimentoChanged();
    void corChanged();

private:
    qreal m_comprimento = 0.28;
    QColor m_cor{0xFF, 0x6A, 0x2B};
};
