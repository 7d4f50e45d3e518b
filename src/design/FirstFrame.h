#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// FirstFrame.shown: the item's window has drawn its first frame and shows
// (one hidden by then, or drawn unseen, counts from when it shows). What only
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

    // A window drawn where nobody sees it (beneath another that covers the
    // screen) has not shown its first frame: what decorates it waits for it
    // to show again once `unseen` is false.
    static void setUnseen(QQuickWindow *window, bool unseen);

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);
    void check();
    void setShown(bool shown);

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped;
    QMetaObject::Connection m_visible;
    // The window has drawn a frame since it was watched.
    bool m_drawn = false;
    bool m_shown = false;
};
