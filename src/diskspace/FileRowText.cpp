#include "FileRowText.h"

#include "Locations.h"
#include "RelativeText.h"

QString FileRowText::folder(const QString &path, const QString &home)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString parent = slash > 0 ? path.left(slash) : QStringLiteral("/");
    QString prefix = home;
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (home.isEmpty())
        return parent;
    if (parent == prefix || (prefix.isEmpty() && parent == QLatin1String("/")))
        return QStringLiteral("~");
    if (parent.startsWith(prefix + QLatin1Char('/')))
        return QLatin1Char('~') + parent.mid(prefix.size());
    return parent;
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
    const QDateTime date = lastOpened.toDateTime();
    return FileRowText::opened(lastOpened.isValid() && date.isValid() ? std::optional(date) : std::nullopt);
}
