#include "LastUsed.h"

#include "Locations.h"
#include "RegularFile.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace LastUsed {

Reader::Reader()
{
    // The desktop keeps the record to a few megabytes; the cap only stops a
    // runaway file.
    constexpr qint64 maxRecordSize = 64 << 20;
    const RegularFile::Content record = RegularFile::read(
        Locations::applicationSupport() + QStringLiteral("/recently-used.xbel"), maxRecordSize,
        RegularFile::Links::Follow);
    if (record.status != RegularFile::Status::Usable)
        return;
    QXmlStreamReader xml(record.bytes);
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
