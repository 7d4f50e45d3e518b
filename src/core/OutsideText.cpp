#include "OutsideText.h"

namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

// The format characters that draw as a sign of their own (an Arabic
// number sign, a Syriac abbreviation mark...): every other one is unseen.
bool drawsVisibly(char32_t c)
{
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 || c == 0x08E2
           || c == 0x110BD || c == 0x110CD;
}

// What would break the line, act unseen, turn the text around it or hide
// between its letters: the format characters hold the bidirectional
// controls and marks beside the zero-width space, the joiners, the word
// joiner, the byte-order mark, the soft hyphen and the tags.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
           || (QChar::category(c) == QChar::Other_Format && !drawsVisibly(c));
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

// The code point at `i` and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    return {c.unicode(), 1};
}

} // namespace

QString outsideText(const QString &text)
{
    bool controls = false;
    bool rightToLeft = false;
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, units] = codePointAt(text, i);
        if (isControl(c))
            controls = true;
        else if (isRightToLeft(c))
            rightToLeft = true;
        i += units;
    }
    QString out = text;
    if (controls) {
        out.clear();
        for (qsizetype i = 0; i < text.size();) {
            const auto [c, units] = codePointAt(text, i);
            out += isControl(c) ? QStringLiteral("‹U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0')
                                      + QStringLiteral("›")
                                : text.mid(i, units);
            i += units;
        }
    }
    return rightToLeft ? QChar(firstStrongIsolate) + out + QChar(popDirectionalIsolate) : out;
}
