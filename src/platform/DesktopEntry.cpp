#include "DesktopEntry.h"

#include "Locations.h"
#include "NativePath.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <QHash>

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

// The word of an Exec line that starts at `at` (no blank there), as the
// desktop entry rules quote it; `at` moves past it. nullopt when a quote is
// left open, or a word not quoted holds a quote or an escape.
std::optional<QString> wordAt(const QString &line, qsizetype &at)
{
    QString word;
    if (line.at(at) == QLatin1Char('"')) {
        for (++at; at < line.size(); ++at) {
            const QChar c = line.at(at);
            if (c == QLatin1Char('"')) {
                ++at;
                return word;
            }
            if (c == QLatin1Char('\\') && at + 1 < line.size() && QStringView(u"\"`$\\").contains(line.at(at + 1)))
                ++at;
            word += line.at(at);
        }
        return std::nullopt;
    }
    for (; at < line.size() && !line.at(at).isSpace(); ++at) {
        const QChar c = line.at(at);
        // Quotes and escapes belong only to a quoted word.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return std::nullopt;
        word += c;
    }
    return word;
}

// The word of a unit's command line that starts at `at` (no blank
// there), as systemd reads it; `at` moves past it. nullopt when a quote is
// left open or an escape is not one read here; `malformed`, when given,
// tells the first from the second (a backslash that ends the line counts
// as a quote left open: systemd reads neither).
std::optional<QString> unitWordAt(const QString &line, qsizetype &at, bool *malformed = nullptr)
{
    static const QHash<QChar, QChar> escapes = {
        {u'a', u'\a'}, {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'},
        {u'v', u'\v'}, {u's', u' '},   {u'\\', u'\\'}, {u'"', u'"'},  {u'\'', u'\''}, {u';', u';'}};
    QString word;
    QChar quote;
    for (; at < line.size(); ++at) {
        const QChar c = line.at(at);
        if (quote.isNull() && c.isSpace())
            break;
        if (c == QLatin1Char('\\')) {
            const auto escaped = at + 1 < line.size() ? escapes.constFind(line.at(at + 1)) : escapes.cend();
            if (escaped == escapes.cend()) {
                if (malformed)
                    *malformed = at + 1 == line.size();
                return std::nullopt;
            }
            word += *escaped;
            ++at;
        } else if (c == quote) {
            quote = QChar();
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        } else {
            word += c;
        }
    }
    if (!quote.isNull()) {
        if (malformed)
            *malformed = true;
        return std::nullopt;
    }
    return word;
}

// A value's bytes with the desktop entry escapes decoded; the escapes are
// ASCII, so bytes that are not text pass as they are.
QByteArray decoded(QByteArrayView value)
{
    QByteArray result;
    result.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        const char c = value.at(at);
        const char next = at + 1 < value.size() ? value.at(at + 1) : '\0';
        const char escaped = c != '\\'    ? 0
                             : next == 's'  ? ' '
                             : next == 'n'  ? '\n'
                             : next == 't'  ? '\t'
                             : next == 'r'  ? '\r'
                             : next == '\\' ? '\\'
                                            : 0;
        if (escaped) {
            result += escaped;
            ++at;
        } else {
            result += c;
        }
    }
    return result;
}

// The first value of `key` in `group`, as the file's bytes; "" for none.
QByteArray groupBytes(const QByteArray &file, QByteArrayView group, QByteArrayView key)
{
    QByteArray found;
    eachKey(file, group, [&](const QByteArray &name, const QByteArray &value) {
        if (name != key)
            return true;
        found = value;
        return false;
    });
    return found;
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
    return QString::fromUtf8(groupBytes(file, group, key));
}

QHash<QString, QString> entry(const QByteArray &file)
{
    QHash<QString, QString> values;
    eachKey(file, "Desktop Entry", [&](const QByteArray &key, const QByteArray &value) {
        const QString name = QString::fromUtf8(key);
        if (!values.contains(name))
            values.insert(name, QString::fromUtf8(decoded(value)));
        return true;
    });
    return values;
}

QString value(const QByteArray &entry, QByteArrayView key)
{
    return QString::fromUtf8(decoded(groupBytes(entry, "Desktop Entry", key)));
}

QString valueKey(const QByteArray &entry, QByteArrayView key)
{
    return NativePath::key(decoded(groupBytes(entry, "Desktop Entry", key)));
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
    qsizetype at = 0;
    const std::optional<QString> word = line.isEmpty() ? std::nullopt : wordAt(line, at);
    return !word || word->startsWith(QLatin1Char('%')) ? QString() : *word;
}

QStringList words(const QString &exec)
{
    QStringList result;
    for (qsizetype at = 0; at < exec.size();) {
        if (exec.at(at).isSpace()) {
            ++at;
            continue;
        }
        const std::optional<QString> word = wordAt(exec, at);
        if (!word)
            return {};
        result << *word;
    }
    return result;
}

QString unescape(const QString &value)
{
    return QString::fromUtf8(decoded(value.toUtf8()));
}

bool unknownFieldCode(const QString &exec)
{
    for (const QString &word : words(exec)) {
        for (qsizetype at = 0; at < word.size(); ++at) {
            if (word.at(at) != QLatin1Char('%'))
                continue;
            if (at + 1 == word.size() || !QStringView(u"fFuUdDnNickvm%").contains(word.at(at + 1)))
                return true;
            ++at;
        }
    }
    return false;
}

bool execMalformed(const QString &exec)
{
    QChar quote;
    for (qsizetype at = 0; at < exec.size(); ++at) {
        const QChar c = exec.at(at);
        if (quote == QLatin1Char('\'')) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // A backslash takes the next character (inside double quotes only
        // some, but none of the others is a quote).
        if (c == QLatin1Char('\\')) {
            if (at + 1 == exec.size())
                return true;
            ++at;
        } else if (c == quote) {
            quote = QChar();
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        }
    }
    return !quote.isNull();
}

bool unitCommandMalformed(const QByteArray &unit)
{
    const QString line = groupValue(unit, "Service", "ExecStart");
    for (qsizetype at = 0; at < line.size();) {
        if (line.at(at).isSpace()) {
            ++at;
            continue;
        }
        bool malformed = false;
        if (!unitWordAt(line, at, &malformed))
            return malformed;
    }
    return false;
}

QStringList unitCommand(const QByteArray &unit)
{
    const QString line = groupValue(unit, "Service", "ExecStart");
    QStringList words;
    for (qsizetype at = 0; at < line.size();) {
        if (line.at(at).isSpace()) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        const std::optional<QString> word = unitWordAt(line, at);
        if (!word)
            return {};
        // A ";" of its own starts the next command; "\;" is the character.
        if (QStringView(line).sliced(start, at - start) == u";")
            break;
        words << *word;
    }
    if (words.isEmpty())
        return {};
    QString &first = words.first();
    qsizetype prefixes = 0;
    while (prefixes < first.size() && QStringView(u"-@:+!").contains(first.at(prefixes)))
        ++prefixes;
    if (first.left(prefixes).contains(QLatin1Char('@')) && words.size() > 1)
        words.removeAt(1);
    first.remove(0, prefixes);
    if (first.isEmpty())
        return {};
    return words;
}

QString unitProgram(const QByteArray &unit)
{
    return unitCommand(unit).value(0);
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
