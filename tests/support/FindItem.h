#pragma once

#include <QQuickItem>
#include <QQuickWindow>

// The first item at or below `from` for which `match` holds. Items made by
// repeaters and loaders are not QObject children of the window's content, so
// this walks the item tree instead.
template<typename Match>
QQuickItem *findItemWhere(QQuickItem *from, const Match &match)
{
    if (match(from))
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *found = findItemWhere(child, match))
            return found;
    return nullptr;
}

// The item named `name` at or below `from`.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    return findItemWhere(from, [&name](const QQuickItem *item) { return item->objectName() == name; });
}
