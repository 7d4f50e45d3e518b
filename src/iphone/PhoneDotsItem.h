/*
 * Holds the inputs of the dotted phone as QML properties and repaints when one of them changes.
 * Every setter goes through set, which stores the value, emits the shared changed signal and asks
 * for a repaint; paint then reads the stored fields. No geometry is kept between paints, so there
 * is nothing else to invalidate.
 */
#pragma once

#include "PhoneDots.h"

#include <QQuickPaintedItem>
#include <QVariantList>

// The dotted phone (PhoneDots) painted at the item's size. The page
// animates `nivel` and drives `t` while a reading sweeps.
class PhoneDotsItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PhoneDotsCanvas)
    Q_DISABLE_COPY_MOVE(PhoneDotsItem)

    // [{id, valor}] from the bottom up.
    Q_PROPERTY(QVariantList fatias READ fatias WRITE setFatias NOTIFY changed)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(bool sweeping READ sweeping WRITE setSweeping NOTIFY changed)
    // "" when no slice is highlighted.
    Q_PROPERTY(QString destaque READ destaque WRITE setDestaque NOTIFY changed)
    // The highlight before the last change and the change's progress (0 to 1).
    Q_PROPERTY(QString previousHighlight READ previousHighlight WRITE setPreviousHighlight NOTIFY changed)
    Q_PROPERTY(double transition READ transition WRITE setTransition NOTIFY changed)
    Q_PROPERTY(double nivel READ nivel WRITE setNivel NOTIFY changed)
    Q_PROPERTY(double t READ t WRITE setT NOTIFY changed)
    Q_PROPERTY(QColor tinta READ tinta WRITE setTinta NOTIFY changed)

public:
    explicit PhoneDotsItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QVariantList fatias() const { return m_fatias; }
    void setFatias(const QVariantList &v) { set(m_fatias, v); }
    double total() const { return m_total; }
    void setTotal(double v) { set(m_total, v); }
    bool sweeping() const { return m_sweeping; }
    void setSweeping(bool v) { set(m_sweeping, v); }
    QString destaque() const { return m_destaque; }
    void setDestaque(const QString &v) { set(m_destaque, v); }
    QString previousHighlight() const { return m_previousHighlight; }
    void setPreviousHighlight(const QString &v) { set(m_previousHighlight, v); }
    double transition() const { return m_transition; }
    void setTransition(double v) { set(m_transition, v); }
    double nivel() const { return m_nivel; }
    void setNivel(double v) { set(m_nivel, v); }
    double t() const { return m_t; }
    void setT(double v) { set(m_t, v); }
    QColor tinta() const { return m_tinta; }
    void setTinta(const QColor &v) { set(m_tinta, v); }

signals:
    // One signal serves all nine properties, so a step of t also re-evaluates bindings on the
    // other eight.
    void changed();

private:
    // Equal values stop here, which keeps a binding that writes the same value again from causing
    // a repaint. The field is stored before the signal goes out, so a handler already reads the
    // new value. A new property needs its setter to come through here, or its changes stay off the
    // screen.
    template<typename T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit changed();
        update();
    }

    QVariantList m_fatias;
    // At 0 the layout divides by 1 instead, so an unset total is harmless to the arithmetic.
    double m_total = 0;
    bool m_sweeping = false;
    QString m_destaque;
    QString m_previousHighlight;
    // At 1 the current highlight has full weight and the previous one none.
    double m_transition = 1;
    double m_nivel = 0;
    double m_t = 0;
    QColor m_tinta = Qt::black;
};
