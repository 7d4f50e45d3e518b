#pragma once

#include "IPhoneSnapshot.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The iPhone page's figures from a reading.
namespace IPhonePage {

struct Fatia {
    QString id;
    QString titulo;
    qint64 valor = 0;
    bool operator==(const Fatia &) const = default;
};

// "outros" (used space not counted as apps or media, never below 0),
// "apps" and "fotos", in the order the drawing stacks them. Sums stop at the
// largest count.
QList<Fatia> fatias(const IPhoneSnapshot &s);

// The battery symbol for a percent, or the charging one.
QString batterySymbol(int percent, bool charging);

// Free space below 5% of the capacity (a capacity of 0 counts as 1).
bool nearlyFull(qint64 free, qint64 total);

} // namespace IPhonePage

// The page's figures for QML, from IPhoneModel.snapshot.
class IPhonePageText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // [{id, titulo, valor}]
    Q_INVOKABLE static QVariantList fatias(const QVariantMap &snapshot);
    Q_INVOKABLE static QString batterySymbol(int percent, bool charging)
    {
        return IPhonePage::batterySymbol(percent, charging);
    }
    Q_INVOKABLE static bool nearlyFull(double free, double total)
    {
        return IPhonePage::nearlyFull(qint64(free), qint64(total));
    }
};
