#include "OutsideText.h"

namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
           || c == 0x061C;
}

// What would break the line, act unseen or turn the text around it.
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

bool isRightToLeft(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        return true;
    default:
        return false;
    }
}

} // namespace

QString outsideText(const QString &text)
{
    bool controls = false;
    bool rightToLeft = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (isControl(c.unicode()))
            controls = true;
        else if (isRightToLeft(pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode()))
            rightToLeft = true;
    }
    QString out = text;
    if (controls) {
        out.clear();
        for (const QChar c : text)
            out += isControl(c.unicode())
                       ? QStringLiteral("‹U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')
                             + QStringLiteral("›")
                       : QString(c);
    }
    return rightToLeft ? QChar(firstStrongIsolate) + out + QChar(popDirectionalIsolate) : out;
}
