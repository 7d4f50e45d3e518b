#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The shared texts for views: byte counts and relative dates.
//   Formats.bytes(item.tamanho)             "1,2 MB"
//   Formats.splitBytes(bytes).number/.unit
//   Formats.relativeTextNamed(data)         "ontem"
class Formats : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Bytes arrive from QML as numbers; fractions are dropped (bytesFromDouble).
    Q_INVOKABLE static QString bytes(double bytes);
    Q_INVOKABLE static QVariantMap splitBytes(double bytes);
    Q_INVOKABLE static QString relativeTextNamed(const QDateTime &date);
};
