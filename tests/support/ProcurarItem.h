#pragma once

#include <QQuickItem>

// The item named `name` at or below `de`. Items made by repeaters and loaders
// are not QObject children of the window's content, so this walks the item
// tree instead.
inline QQuickItem *procurarItem(QQuickItem *de, const QString &name)
{
    if (de->objectName() == name)
        return de;
    for (QQuickItem *filho : de->childItems())
        if (QQuickItem *achado = procurarItem(filho, name))
            return achado;
    return nullptr;
}
