/*
 * Adapts the shared text functions to QML: doubles are converted first, a split result becomes a
 * map, and named dates are measured from the current time. headline() composes its own styled
 * text.
 */
#include "Formats.h"

#include "BytesText.h"
#include "CountText.h"
#include "OutsideText.h"
#include "RelativeText.h"

QString Formats::bytes(double bytes) { return bytesText(bytesFromDouble(bytes)); }

QVariantMap Formats::splitBytes(double bytes)
{
    // The leading :: reaches the free function; without it the name would find this method.
    const BytesSplit s = ::splitBytes(bytesFromDouble(bytes));
    return {{QStringLiteral("number"), s.number}, {QStringLiteral("unit"), s.unit}};
}

QString Formats::count(double count) { return countText(bytesFromDouble(count)); }

QString Formats::counted(double count, const QString &one, const QString &many)
{
    return countText(bytesFromDouble(count), one, many);
}

QString Formats::relativeTextNamed(const QDateTime &date)
{
    return relativeText(date, QDateTime::currentDateTime(), RelativeStyle::Named);
}

QString Formats::headline(const QString &title, const QColor &accent)
{
    const QString escaped = title.toHtmlEscaped();
    for (const QChar end : {QChar(u'.'), QChar(u'…'), QChar(u'!'), QChar(u'?')})
        if (title.endsWith(end))
            return escaped;
    // HexArgb puts the alpha first, as in #80ff5000; an opaque accent uses the six-digit form.
    const QString colour = accent.name(accent.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb);
    return escaped + QStringLiteral("<font color=\"") + colour + QStringLiteral("\">.</font>");
}

QString Formats::outside(const QString &text) { return outsideText(text); }
