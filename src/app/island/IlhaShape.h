#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The island's outline: a body with two rounded bottom corners hanging from
// two flared shoulders that meet the top edge of the screen.
class IlhaShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(IlhaShape)
    Q_PROPERTY(qreal raio READ raio WRITE setRaio NOTIFY formaChanged)
    Q_PROPERTY(qreal ombro READ ombro WRITE setOmbro NOTIFY formaChanged)
    Q_PROPERTY(QColor cor READ cor WRITE setCor NOTIFY formaChanged)

public:
    explicit IlhaShape(QQuickItem *parent = nullptr);

    // The outline in a w × h box, y growing downwards; nothing when the box
    // is empty.
    [[nodiscard]] static QPainterPath caminho(QSizeF size, qreal raio, qreal ombro);

    qreal raio() const { return m_raio; }
    void setRaio(qreal raio);
    qreal ombro() const { return m_ombro; }
    void setOmbro(qreal ombro);
    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor);

    void paint(QPainter *painter) override;

signals:
    void formaChanged();

private:
    qreal m_raio = 12;
    qreal m_ombro = 8;
    QColor m_cor = Qt::black;
};
