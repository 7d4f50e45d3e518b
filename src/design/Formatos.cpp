/*
 * Forwards to the shared text functions, turning QML's doubles into byte counts first. partes()
 * returns the number and the unit under separate keys, so a view can lay them out apart.
 */
#include "Formatos.h"

#include "BytesText.h"
#include "RelativeText.h"

QString Formatos::bytes(double bytes) { return bytesText(bytesFromDouble(bytes)); }

QVariantMap Formatos::partes(double bytes)
{
    const BytesSplit s = splitBytes(bytesFromDouble(bytes));
    return {{QStringLiteral("numero"), s.number}, {QStringLiteral("unidade"), s.unit}};
}

QString Formatos::relativo(const QDateTime &date) { return relativeText(date); }

QString Formatos::relativoNomeado(const QDateTime &date)
{
    return relativeText(date, QDateTime::currentDateTime(), RelativeStyle::Named);
}
