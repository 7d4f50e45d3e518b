#pragma once

#include "Words.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// QML's face of the words table: Words.local("Analisar o Mac").
class WordsBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Words)
    QML_SINGLETON
    Q_PROPERTY(bool settingsSwitches READ settingsSwitches CONSTANT)

public:
    [[nodiscard]] bool settingsSwitches() const { return Words::settingsSwitches; }
    Q_INVOKABLE static QString local(const QString &text) { return Words::local(text); }
};
