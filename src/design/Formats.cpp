#include "Formats.h"

#include "BytesText.h"
#include "RelativeText.h"

QString Formats::bytes(double bytes) { return bytesText(bytesFromDouble(bytes)); }

QVariantMap Formats::splitBytes(double bytes)
{
    const BytesSplit s = ::splitBytes(bytesFromDouble(bytes));
    return {{QStringLiteral("number"), s.number}, {QStringLiteral("unit"), s.unit}};
}

QString Formats::relativeTextNamed(const QDateTime &date)
{
    return relativeText(date, QDateTime::currentDateTime(), RelativeStyle::Named);
}
