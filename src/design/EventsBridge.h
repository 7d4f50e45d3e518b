#pragma once

#include "Events.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// QML's face of the events hub: `Events.eat()` and `Events.sad()` post the
// mascot's two notifications from a view.
class EventsBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Events)
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(EventsBridge)

public:
    explicit EventsBridge(QObject *parent = nullptr) : QObject(parent) {}
    static EventsBridge *create(QQmlEngine *, QJSEngine *) { return new EventsBridge; }

    Q_INVOKABLE void eat() { Events::post(Events::eat); }
    Q_INVOKABLE void sad() { Events::post(Events::sad); }
};
