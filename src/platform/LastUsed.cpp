#include "LastUsed.h"

#include "Locations.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

namespace LastUsed {

Reader::Reader()
{
    QFile file(Locations::applicationSupport() + QStringLiteral("/recently-used.xbel"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("bookmark"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QUrl href(a.value(QLatin1String("href")).toString());
        if (!href.isLocalFile())
            continue;
        // The latest of the entry's own stamps: a visit or a new use.
        QDateTime latest;
        for (const char *key : {"modified", "visited"}) {
            const QDateTime d = QDateTime::fromString(a.value(QLatin1String(key)).toString(), Qt::ISODateWithMs);
            if (d.isValid() && (!latest.isValid() || d > latest))
                latest = d;
        }
        if (latest.isValid())
            m_dates.insert(href.toLocalFile(), latest);
    }
}

std::optional<QDateTime> Reader::date(const QString &path) const
{
    const auto it = m_dates.constFind(path);
    if (it == m_dates.cend())
        return std::nullopt;
    return *it;
}

std::optional<QDateTime> date(const QString &path)
{
    return Reader().date(path);
}

} // namespace LastUsed
