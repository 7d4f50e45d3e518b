#include "DesktopEntry.h"

#include "RegularFile.h"

#include <QList>

namespace DesktopEntry {

QString value(const QByteArray &entry, QByteArrayView key)
{
    return groupValue(entry, "Desktop Entry", key);
}

QString groupValue(const QByteArray &file, QByteArrayView group, QByteArrayView key)
{
    bool inGroup = false;
    for (const QByteArray &raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inGroup = line.size() == group.size() + 2 && line.endsWith(']') && line.mid(1, group.size()) == group;
        else if (inGroup && line.size() > key.size() && line.startsWith(key) && line.at(key.size()) == '=')
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    }
    return {};
}

std::optional<QByteArray> read(const QString &path)
{
    RegularFile::Content entry = RegularFile::read(path, maxSize, RegularFile::Links::Follow);
    if (entry.status != RegularFile::Status::Usable)
        return std::nullopt;
    return std::move(entry.bytes);
}

QString program(const QString &exec)
{
    const QString line = exec.trimmed();
    QString word;
    if (line.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('"'))
                return word;
            if (c == QLatin1Char('\\') && i + 1 < line.size()
                && QStringView(u"\"`$\\").contains(line.at(i + 1)))
                ++i;
            word += line.at(i);
        }
        return {}; // the quote never closes
    }
    for (const QChar c : line) {
        if (c.isSpace())
            break;
        // Quotes and escapes belong only to a quoted word.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return {};
        word += c;
    }
    return word.startsWith(QLatin1Char('%')) ? QString() : word;
}

QString icon(const QString &path)
{
    const std::optional<QByteArray> entry = read(path);
    return entry ? value(*entry, "Icon") : QString();
}

} // namespace DesktopEntry
