#include "DesktopEntry.h"

#include "RegularFile.h"

#include <QList>

namespace DesktopEntry {

QString value(const QByteArray &entry, QByteArrayView key)
{
    bool inMainGroup = false;
    for (const QByteArray &raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.size() > key.size() && line.startsWith(key) && line.at(key.size()) == '=')
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
    return {};
}

QString icon(const QString &path)
{
    const RegularFile::Content entry = RegularFile::read(path, maxSize, RegularFile::Links::Follow);
    return entry.status == RegularFile::Status::Usable ? value(entry.bytes, "Icon") : QString();
}

} // namespace DesktopEntry
