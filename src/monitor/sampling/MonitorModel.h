#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The monitor's model. Sampling and the per-minute history are not part of
// this build yet: the model holds its starting state.
class MonitorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(MonitorModel)

public:
    explicit MonitorModel(QObject *parent = nullptr) : QObject(parent) {}
};
