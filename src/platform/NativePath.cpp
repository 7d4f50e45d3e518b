/*
 * Converts paths between the file system's bytes, a reversible text key, a file URL and the text
 * shown to the user, and compares them as text without touching the disk. A key carries each
 * undecodable byte as a lone low surrogate, which is how bytes() recovers it and how shownKey()
 * and folded() notice that a name is not plain text.
 */
#include "NativePath.h"

namespace NativePath {

QString key(const QByteArray &path)
{
    QString text = QString::fromUtf8(path);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    // Something did not decode (or the name holds U+FFFD itself): sequence
    // by sequence, with every byte of a bad one kept apart.
    QString out;
    out.reserve(path.size());
    const auto *p = reinterpret_cast<const uchar *>(path.constData());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = length > 0 && i + length <= n;
        char32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; ok && k < length; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The smallest code for each length rejects overlong forms: C0 AF would decode to 0x2F,
        // below 0x80. Surrogate codes are refused too, or they could be confused with the marks
        // for bad bytes.
        ok = ok && code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!ok) {
            // Byte 0xE9 becomes U+DCE9. Only this byte is consumed, so the next one is tried as
            // the start of a sequence of its own.
            out.append(QChar(char16_t(0xDC00 + c)));
            ++i;
            continue;
        }
        out.append(QString::fromUtf8(path.constData() + i, length));
        i += length;
    }
    return out;
}

QByteArray bytes(const QString &key)
{
    QByteArray out;
    out.reserve(key.size());
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        // A proper pair is one character and must be encoded together; this test comes first so
        // that its low half is not taken for a kept byte.
        if (c.isHighSurrogate() && i + 1 < key.size() && key.at(i + 1).isLowSurrogate()) {
            out.append(QStringView(key).mid(i, 2).toUtf8());
            ++i;
        } else if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            out.append(char(c.unicode() - 0xDC00));
        } else {
            out.append(QStringView(&c, 1).toUtf8());
        }
    }
    return out;
}

QString shownKey(const QString &key)
{
    return key.isValidUtf16() ? key : QString::fromUtf8(bytes(key));
}

QString folded(const QString &key)
{
    return key.isValidUtf16() ? key.toLower() : key;
}

QString folded(const QByteArray &name)
{
    return folded(key(name));
}

QUrl url(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray clean(const QByteArray &path)
{
    QByteArrayList parts;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

bool isWithin(const QByteArray &path, const QByteArray &folder)
{
    if (folder == "/")
        return path.startsWith('/');
    // The slash test keeps "/home/joe" out of "/home/jo": the byte at index 8 is "e".
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

QString shown(const QString &path, const QString &home)
{
    if (home.isEmpty())
        return path;
    QString prefix = home;
    // A home of "/" leaves an empty prefix, so "/" is shown as "~" and "/etc" as "~/etc".
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (path == prefix || (prefix.isEmpty() && path == QLatin1String("/")))
        return QStringLiteral("~");
    if (path.startsWith(prefix + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(prefix.size());
    return path;
}

} // namespace NativePath
