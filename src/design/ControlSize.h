#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The control size a capsule button is drawn at, inherited down the item
// tree: an ActionBar sets ControlSize.size: ControlSize.Large and every
// button inside it follows, unless one sets its own.
class ControlSize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(ControlSize)

    Q_PROPERTY(Size size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool pequeno READ pequeno NOTIFY sizeChanged)

public:
    enum Size { Mini, Small, Regular, Large, ExtraLarge };
    Q_ENUM(Size)

    explicit ControlSize(QObject *owner);
    static ControlSize *qmlAttachedProperties(QObject *owner);

    Size size() const;
    void setSize(Size size);
    bool pequeno() const { return size() <= Small; }

signals:
    void sizeChanged();

private:
    void follow(QQuickItem *parent);

    QPointer<QQuickItem> m_item;
    QPointer<ControlSize> m_inherited;
    bool m_explicit = false;
    Size m_size = Regular;
};
