/*
 * Builds the display texts and the fade of a file row: the namespace functions do the work, and
 * the class wrappers fill in the home folder or turn a QVariant into an optional date first.
 */
#include "FileRowText.h"

#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "RelativeText.h"

QString FileRowText::folder(const QString &path, const QString &home)
{
    // "/a.txt" has its only slash at 0, so the folder is "/" rather than an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return outsideText(NativePath::shown(slash > 0 ? path.left(slash) : QStringLiteral("/"), home));
}

QString FileRowText::opened(const std::optional<QDateTime> &lastOpened, const QDateTime &now)
{
    if (!lastOpened)
        return QStringLiteral("nunca aberto");
    return QStringLiteral("aberto ") + relativeText(*lastOpened, now);
}

double FileRowText::opacity(bool marked, bool hasSize, const QString &trailing)
{
    return !marked && !hasSize && trailing != QLatin1String("fica") ? 0.9 : 1.0;
}

QString FileRowTexts::folder(const QString &path)
{
    return FileRowText::folder(path, Locations::home());
}

QString FileRowTexts::opened(const QVariant &lastOpened)
{
    // A value that does not convert to a valid date reads as never opened.
    const QDateTime date = lastOpened.toDateTime();
    return FileRowText::opened(lastOpened.isValid() && date.isValid() ? std::optional(date) : std::nullopt);
}
