#pragma once

#include "ActivitySource.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The startup-items model. The launch-item scanner is not part of this build
// yet: the model holds its starting state (no items, not scanned).
class LaunchItemsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(LaunchItemsModel)

    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)

public:
    explicit LaunchItemsModel(QObject *parent = nullptr) : QObject(parent) {}

    bool scanning() const { return false; }
    bool scanned() const { return false; }

    // Without the scanner there is nothing to read.
    Q_INVOKABLE void scan() {}

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void scanningChanged();
    void scannedChanged();

private:
    ActivityReport activityReport() const
    {
        return scanning() ? ActivityReport::searching(QStringLiteral("Lendo os itens de início")) : ActivityReport();
    }
    ActivitySource m_activitySource{this, &LaunchItemsModel::activityReport,
                                    {&LaunchItemsModel::scanningChanged}};
};
