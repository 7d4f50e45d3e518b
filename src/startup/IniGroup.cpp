/*
 * Scans an ini-like file once, collecting pairs while the latest header is the wanted one, so a
 * group that appears twice is merged.
 */
#include "IniGroup.h"

#include "RegularFile.h"

namespace IniGroup {

QHash<QString, QString> read(const QByteArray &path, const QString &group)
{
    // These files are a few hundred bytes; anything far larger is not one.
    constexpr qint64 maxSize = 1 << 20;
    QHash<QString, QString> values;
    const RegularFile::Content file = RegularFile::read(path, maxSize, RegularFile::Links::Follow);
    bool inGroup = false;
    for (const QByteArray &rawLine : file.bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        // Only the first equals sign splits: "Exec=env A=1 x" gives "Exec" and "env A=1 x". A line
        // with none, or with an empty key, is skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(equals).trimmed();
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace IniGroup
