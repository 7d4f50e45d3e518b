#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// FirstFrame.shown: the item's window has drawn its first frame and shows
// (one hidden by then counts from when it shows again). What only
// decorates (the mascot's scene, the painting) waits for it, so that a
// software rasteriser compiling their shaders does not hold the window
// back, and an entrance meant for the eye starts when there is one. On an
// object that is not an item, the nearest item among its parents counts.
class FirstFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FirstFrame is an attached property")
    QML_ATTACHED(FirstFrame)

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit FirstFrame(QObject *attachee);
    static FirstFrame *qmlAttachedProperties(QObject *object) { return new FirstFrame(object); }

    bool shown() const { return m_shown; }

signals:
    void shownChanged();

private:
    void watch(QQuickWindow *window);
    void setShown(bool shown);

    QMetaObject::Connection m_swapped;
    bool m_shown = false;
};
