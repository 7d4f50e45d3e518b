/*
 * Collects the Path= lines of the home Trash's .trashinfo records, percent-decoded, so tests can
 * compare them with plain paths.
 */
#include "TrashRecords.h"

#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QUrl>

QStringList trashedFrom()
{
    QStringList from;
    const QDir info(Locations::trashInfo());
    for (const QString &name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
        QFile f(info.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Path="))
                from << QUrl::fromPercentEncoding(line.mid(5));
    }
    // entryList() orders by record name, which need not be the order of the paths inside.
    from.sort();
    return from;
}
