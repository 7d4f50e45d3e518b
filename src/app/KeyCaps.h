#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Key-cap texts in the platform's own notation ("Ctrl+K" here).
class KeyCaps : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static QString text(const QString &sequence);
};
