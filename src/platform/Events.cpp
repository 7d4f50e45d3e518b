#include "Events.h"

#include <QCoreApplication>

Events &Events::shared()
{
    // Never destroyed: listeners may still disconnect from it at exit.
    static Events *hub = [] {
        auto *h = new Events;
        if (QCoreApplication::instance())
            h->moveToThread(QCoreApplication::instance()->thread());
        return h;
    }();
    return *hub;
}

void Events::post(const QString &name) { emit shared().posted(name); }
