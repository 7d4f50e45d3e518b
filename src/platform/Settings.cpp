#include "Settings.h"

#include "Locations.h"
#include "OwnFile.h"

#include <QDebug>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// The store holds a handful of short keys; a file far larger than that is
// not ours to parse on every read and write.
constexpr qint64 maxFileSize = 1 << 20;

OwnFile::Place place()
{
    return {Locations::config(), "Varrelo", "Varrelo.conf"};
}

// One read, change and write at a time; readers see one whole file or the
// other, as it is replaced by a rename.
std::mutex &writing()
{
    static std::mutex mutex;
    return mutex;
}

// A line of the INI text: a section header, or a key of [General] (the
// lines before any header count as [General], as QSettings reads them).
struct Line {
    QByteArray text;
    bool header = false;
    QByteArray key; // empty unless a key line of [General]
};

QList<Line> parse(const QByteArray &bytes)
{
    QList<Line> lines;
    bool general = true;
    for (QByteArray text : bytes.split('\n')) {
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArray t = text.trimmed();
        Line line{text, false, {}};
        if (t.startsWith('[') && t.contains(']')) {
            line.header = true;
            general = t.mid(1, t.indexOf(']') - 1) == "General";
        } else if (general && !t.isEmpty() && t[0] != ';' && t[0] != '#' && t.contains('=')) {
            line.key = t.left(t.indexOf('=')).trimmed();
        }
        lines.append(line);
    }
    if (!lines.isEmpty() && lines.last().text.isEmpty()) // the text's final newline
        lines.removeLast();
    return lines;
}

QByteArray join(const QList<Line> &lines)
{
    QByteArray out;
    for (const Line &line : lines)
        out += line.text + '\n';
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value as QSettings writes it: quoted parts, C escapes, a leading "@@"
// for a text that starts with "@". A value QSettings wrote for another type
// ("@ByteArray(…)", "@Variant(…)") is none of our keys': absent.
std::optional<QString> decode(const QByteArray &raw)
{
    QString out;
    QByteArray run;
    const auto flush = [&] {
        out += QString::fromUtf8(run);
        run.clear();
    };
    const QByteArray value = raw.trimmed();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            continue;
        if (c != '\\' || i + 1 == value.size()) {
            run += c;
            continue;
        }
        const char e = value[++i];
        static constexpr char named[] = "abfnrtv";
        static constexpr char meant[] = "\a\b\f\n\r\t\v";
        if (const char *p = e ? std::strchr(named, e) : nullptr) {
            run += meant[p - named];
        } else if (e == 'x' || (e >= '0' && e <= '7')) {
            const int base = e == 'x' ? 16 : 8;
            uint code = e == 'x' ? 0 : uint(e - '0');
            for (int digits = 0; digits < (e == 'x' ? 4 : 2) && i + 1 < value.size(); ++digits) {
                const int d = hexValue(value[i + 1]);
                if (d < 0 || d >= base)
                    break;
                code = code * uint(base) + uint(d);
                ++i;
            }
            flush();
            out += QChar(char16_t(code));
        } else {
            run += e;
        }
    }
    flush();
    if (out.startsWith(QLatin1String("@@")))
        return out.mid(1);
    if (out.startsWith(QLatin1Char('@')))
        return std::nullopt;
    return out;
}

QByteArray encodeText(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.startsWith('@'))
        utf8.prepend('@');
    bool quote = utf8 != utf8.trimmed();
    for (const char c : utf8)
        quote = quote || std::strchr(";,=\"\\#", c) != nullptr || uchar(c) < 0x20 || c == 0x7f;
    if (!quote)
        return utf8;
    QByteArray out = "\"";
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (uchar(c) < 0x20 || c == 0x7f) {
            out += "\\x" + QByteArray::number(uchar(c), 16);
            // A hex digit right after would read as part of the escape.
            if (i + 1 < utf8.size() && hexValue(utf8[i + 1]) >= 0)
                out += "\"\"";
        } else {
            out += c;
        }
    }
    return out + '"';
}

QByteArray encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString().toUtf8();
    default:
        return encodeText(value.toString());
    }
}

// Puts `key` = `encoded` in [General] in place of its lines, or takes it out
// when there is nothing to put.
void put(QList<Line> &lines, const QByteArray &key, const std::optional<QByteArray> &encoded)
{
    qsizetype at = -1;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].key == key) {
            lines.removeAt(i);
            at = i;
        }
    }
    if (!encoded)
        return;
    const Line line{key + '=' + *encoded, false, key};
    if (at < 0) {
        const auto header = std::find_if(lines.cbegin(), lines.cend(), [](const Line &l) {
            return l.header && l.text.trimmed() == "[General]";
        });
        if (header == lines.cend()) {
            // Keys before any section are [General]'s already; another
            // section keeps a blank line before it.
            if (!lines.isEmpty() && lines.first().header)
                lines.prepend(Line{});
            lines.prepend(line);
            lines.prepend(Line{"[General]", true, {}});
            return;
        }
        at = header - lines.cbegin() + 1;
        for (qsizetype end = at; end < lines.size() && !lines[end].header; ++end) {
            if (!lines[end].key.isEmpty())
                at = end + 1;
        }
    }
    lines.insert(at, line);
}

void change(const char *key, const std::optional<QByteArray> &encoded)
{
    const OwnFile::Place file = place();
    std::lock_guard lock(writing());
    const FileDescriptor folder = OwnFile::openFolder(file.base, file.folder, OwnFile::Create::Yes);
    if (!folder)
        return;
    const RegularFile::Content content = RegularFile::readOwn(folder.get(), file.name, maxFileSize);
    const bool usable = content.status == RegularFile::Status::Usable;
    QList<Line> lines = parse(content.bytes);
    put(lines, key, encoded);
    const QByteArray text = join(lines);
    if (usable ? text == content.bytes : !encoded)
        return;
    // Written over, a settings file that could not be read would lose every
    // setting in it for the one that changed.
    if (OwnFile::keepUnread(folder.get(), file.name, content.status))
        OwnFile::write(folder.get(), file.name, text, OwnFile::Flush::ToDisk);
}

} // namespace

namespace Settings {

QVariant value(const char *key)
{
    const RegularFile::Content content = OwnFile::read(place(), maxFileSize);
    std::optional<QString> found;
    for (const Line &line : parse(content.bytes)) {
        if (line.key == key)
            found = decode(line.text.mid(line.text.indexOf('=') + 1));
    }
    return found ? QVariant(*found) : QVariant();
}

void setValue(const char *key, const QVariant &value)
{
    change(key, encode(value));
}

void remove(const char *key)
{
    change(key, std::nullopt);
}

bool boolValue(const char *key, bool fallback)
{
    const QVariant stored = value(key);
    return stored.isValid() ? stored.toBool() : fallback;
}

void setBool(const char *key, bool value)
{
    setValue(key, value);
}

} // namespace Settings
