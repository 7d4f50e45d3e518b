#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The volume of the user's home folder, read for the side panel's disk
// gauge: {total, free} in bytes, or undefined when it cannot be asked.
class HomeVolume : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static QVariant read();
};
