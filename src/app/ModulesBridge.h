#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The module registry as the views read it: modules by raw value.
class ModulesBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Modules)
    QML_SINGLETON

    // [{titulo, modulos: [raw...]}] in the side panel's order.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    // The navigation order, as raw values.
    Q_PROPERTY(QStringList order READ order CONSTANT)

public:
    static QVariantList sections();
    static QStringList order();
    Q_INVOKABLE static QString title(const QString &raw);
    Q_INVOKABLE static QString symbol(const QString &raw);
};
