#pragma once

#include <QQuickItem>
#include <QQuickWindow>

// The item named `name` at or below `from`. Items made by repeaters and
// loaders are not QObject children of the window's content, so this walks the
// item tree instead.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}
