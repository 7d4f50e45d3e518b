#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The module registry as the views read it: modules by raw value.
class Modulos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // [{titulo, modulos: [raw...]}] in the side panel's order.
    Q_PROPERTY(QVariantList secoes READ secoes CONSTANT)
    // The navigation order, as raw values.
    Q_PROPERTY(QStringList ordem READ ordem CONSTANT)

public:
    static QVariantList secoes();
    static QStringList ordem();
    Q_INVOKABLE static QString titulo(const QString &raw);
    Q_INVOKABLE static QString simbolo(const QString &raw);
};
