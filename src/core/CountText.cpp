/*
 * Formats counts through one shared Brazilian QLocale; the three-argument overload adds the
 * agreeing word to the other's result.
 */
#include "CountText.h"

#include <QLocale>

QString countText(qint64 count)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(count);
}

QString countText(qint64 count, const QString &one, const QString &many)
{
    return countText(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}
