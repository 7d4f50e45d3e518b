#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's face of the haptic performer: the alignment tick and the level change.
class HapticsBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Haptics)
    QML_SINGLETON

public:
    Q_INVOKABLE static void alignment();
    Q_INVOKABLE static void levelChange();
};
