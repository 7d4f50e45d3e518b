#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The shared texts for views: byte counts and relative dates.
//   Formatos.bytes(item.tamanho)          "1,2 MB"
//   Formatos.partes(bytes).numero/.unidade
//   Formatos.relativo(data)               "há 3 dias"
class Formatos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Bytes arrive from QML as numbers; fractions are dropped (bytesFromDouble).
    Q_INVOKABLE static QString bytes(double bytes);
    Q_INVOKABLE static QVariantMap partes(double bytes);
    Q_INVOKABLE static QString relativo(const QDateTime &date);
    Q_INVOKABLE static QString relativoNomeado(const QDateTime &date);
};
