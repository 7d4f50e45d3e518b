#pragma once

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QWheelEvent>

#include <cstdlib>

// The pointer handlers of `from` and everything below it that say the
// pointer is over them, and the list rows and blocks lit as hovered.
inline QStringList hoveredBelow(QQuickItem *from)
{
    QStringList out;
    for (QObject *child : from->children())
        if (child->inherits("QQuickHoverHandler") && child->property("hovered").toBool())
            out << from->objectName() + QStringLiteral(" (") + QString::fromLatin1(from->metaObject()->className()) + ')';
    if (from->property("highlighted").toBool())
        out << from->objectName() + QStringLiteral(" lit");
    for (QQuickItem *item : from->childItems())
        out << hoveredBelow(item);
    return out;
}

// Turns the mouse wheel by `notches` at `at` in the window: away from the
// user (up) when positive, as a mouse's wheel sends it. Each notch comes a
// tenth of a second after the one before: a list reads its speed from the
// time between them.
inline void turnWheel(QQuickWindow *window, QPoint at, int notches)
{
    static ulong stamp = 0;
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent turn(at, window->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        stamp += 100;
        turn.setTimestamp(stamp);
        QGuiApplication::sendEvent(window, &turn);
    }
}
