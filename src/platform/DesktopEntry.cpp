#include "DesktopEntry.h"

#include "Locations.h"
#include "RegularFile.h"

#include <QFileInfo>

namespace {

// Calls `take(key, value)` with each key line of `group` in file order,
// both trimmed, until it answers false.
template <typename Take>
void eachKey(const QByteArray &file, QByteArrayView group, Take take)
{
    bool inGroup = false;
    for (const QByteArray &raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line.size() == group.size() + 2 && line.endsWith(']') && line.mid(1, group.size()) == group;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals <= 0 || line.startsWith('#'))
            continue;
        if (!take(line.left(equals).trimmed(), line.mid(equals + 1).trimmed()))
            return;
    }
}

std::optional<QByteArray> usable(RegularFile::Content entry)
{
    if (entry.status != RegularFile::Status::Usable)
        return std::nullopt;
    return std::move(entry.bytes);
}

} // namespace

namespace DesktopEntry {

QHash<QString, QString> group(const QByteArray &file, QByteArrayView group)
{
    QHash<QString, QString> values;
    eachKey(file, group, [&](const QByteArray &key, const QByteArray &value) {
        const QString name = QString::fromUtf8(key);
        if (!values.contains(name))
            values.insert(name, QString::fromUtf8(value));
        return true;
    });
    return values;
}

QString groupValue(const QByteArray &file, QByteArrayView group, QByteArrayView key)
{
    QString found;
    eachKey(file, group, [&](const QByteArray &name, const QByteArray &value) {
        if (name != key)
            return true;
        found = QString::fromUtf8(value);
        return false;
    });
    return found;
}

QString value(const QByteArray &entry, QByteArrayView key)
{
    return groupValue(entry, "Desktop Entry", key);
}

std::optional<QByteArray> read(const QString &path)
{
    return usable(RegularFile::read(path, maxSize, RegularFile::Links::Follow));
}

std::optional<QByteArray> read(const QByteArray &nativePath)
{
    return usable(RegularFile::read(nativePath, maxSize, RegularFile::Links::Follow));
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

QString unitProgram(const QByteArray &unit)
{
    QString command = groupValue(unit, "Service", "ExecStart");
    while (!command.isEmpty() && QStringView(u"-@:+!").contains(command.at(0)))
        command.remove(0, 1);
    return program(command);
}

QString locate(const QString &id)
{
    for (const QString &folder : Locations::applicationEntryFolders()) {
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString icon(const QString &path)
{
    const std::optional<QByteArray> entry = read(path);
    return entry ? value(*entry, "Icon") : QString();
}

} // namespace DesktopEntry
