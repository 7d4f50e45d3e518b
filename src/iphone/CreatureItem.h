#pragma once

#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>

// The creature (Creature) painted at the item's size. The view advances `t`;
// each advance eases the eyes 30% of the way to their target (at once with
// reduced motion). The pointer and the creature's frame are read in window
// coordinates.
class CreatureItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CreatureCanvas)
    Q_DISABLE_COPY_MOVE(CreatureItem)

    Q_PROPERTY(bool lendo READ lendo WRITE setLendo NOTIFY lendoChanged)
    Q_PROPERTY(bool reduce READ reduce WRITE setReduce NOTIFY reduceChanged)
    Q_PROPERTY(double t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)

public:
    explicit CreatureItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    bool lendo() const { return m_lendo; }
    void setLendo(bool v);
    bool reduce() const { return m_reduce; }
    void setReduce(bool v);
    double t() const { return m_t; }
    void setT(double v);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &v);

signals:
    void lendoChanged();
    void reduceChanged();
    void tChanged();
    void accentChanged();

private:
    std::optional<QPointF> mouse() const;
    void advance();

    bool m_lendo = false;
    bool m_reduce = false;
    double m_t = 0;
    QColor m_accent = QColor(0xFF5A14);
    QPointF m_olhar;
};
