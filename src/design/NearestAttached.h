#pragma once

#include <QQuickItem>
#include <QtQml/qqml.h>

// The attached object of type T on the nearest item at or above `from` that
// has one: how an attached property is inherited down the item tree.
template <class T>
T *nearestAttached(QQuickItem *from)
{
    for (QQuickItem *p = from; p; p = p->parentItem())
        if (auto *a = qobject_cast<T *>(qmlAttachedPropertiesObject<T>(p, false)))
            return a;
    return nullptr;
}
