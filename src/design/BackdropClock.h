#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The clock of the dotted backdrops: seconds since 1 January 2001, 00:00
// UTC, modulo one hour, so the shaders get a small float that wraps once an
// hour instead of losing precision.
class BackdropClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static double time();
    [[nodiscard]] static double timeAt(qint64 msSinceEpoch);
};
