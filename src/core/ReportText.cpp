/*
 * Writes doubles, lists of names and raw path bytes as text for reports. number takes the shortest
 * digits from std::to_chars and lays them out again itself, quotedList passes each name through
 * escaped, and outside walks a path byte by byte, handing runs of valid UTF-8 to outsideText and
 * treating the remaining bytes singly. The functions share no state.
 */
#include "ReportText.h"

#include "OutsideText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ReportText {

QString number(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Negative zero compares equal to zero and is not below it, so only signbit can tell its sign.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits, as d.ddde±XX.
    char buffer[64];
    // The absolute value is written so that the digits carry no sign while they are padded and
    // cut; the minus goes back in at the end.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
    const std::string scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string digits = scientific.substr(0, e);
    if (digits.size() > 1)
        digits.erase(1, 1); // the point after the first digit

    // Beyond 2^53 not every whole number is a double, so the plain form
    // would claim digits that are not there.
    std::string text;
    if (exponent < -4 || std::abs(value) > 0x1.0p53) {
        text = scientific;
    } else if (exponent < 0) {
        // 0.00123 has the digits "123" and exponent -3, so two zeros go between the point and the
        // digits.
        text = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (std::size_t(exponent) + 1 < digits.size()) {
        // 12.5 has the digits "125" and exponent 1, so the point goes after the second digit.
        text = digits.substr(0, std::size_t(exponent) + 1) + '.' + digits.substr(std::size_t(exponent) + 1);
    } else {
        // 1500 has the digits "15" and exponent 3, so two zeros follow. The branch above took
        // every longer digit string, so this subtraction cannot wrap below zero.
        text = digits + std::string(std::size_t(exponent) + 1 - digits.size(), '0') + ".0";
    }
    if (value < 0)
        text.insert(text.begin(), '-');
    return QString::fromStdString(text);
}

namespace {

QString escaped(const QString &name)
{
    QString out;
    out.reserve(name.size() + 2);
    // Going by code points keeps a character made of two UTF-16 units whole when it is copied.
    for (const char32_t c : name.toUcs4()) {
        switch (c) {
        case U'\\': out += QLatin1String("\\\\"); break;
        case U'"': out += QLatin1String("\\\""); break;
        case U'\'': out += QLatin1String("\\'"); break;
        case U'\t': out += QLatin1String("\\t"); break;
        case U'\n': out += QLatin1String("\\n"); break;
        case U'\r': out += QLatin1String("\\r"); break;
        case U'\0': out += QLatin1String("\\0"); break;
        default:
            if (c < 0x20 || c == 0x7f)
                out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
            else
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

} // namespace

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted << u'"' + escaped(name) + u'"';
    return u'[' + quoted.join(QLatin1String(", ")) + u']';
}

QByteArray outside(const QByteArray &path)
{
    // The length of the valid UTF-8 sequence at `i`, 0 when there is none.
    const auto sequence = [&path](qsizetype i) -> qsizetype {
        const auto lead = uchar(path.at(i));
        const qsizetype n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                     : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (n == 0 || i + n > path.size())
            return 0;
        const QByteArray bytes = path.mid(i, n);
        // Decoding puts U+FFFD in place of malformed bytes, so a sequence with a wrong
        // continuation byte does not come back equal and is refused.
        return QString::fromUtf8(bytes).toUtf8() == bytes ? n : 0;
    };
    QByteArray out;
    QByteArray text;
    // outsideText gets whole runs, not single characters, so right-to-left words are isolated as a
    // run and not letter by letter.
    const auto flush = [&] {
        out += outsideText(QString::fromUtf8(text)).toUtf8();
        text.clear();
    };
    for (qsizetype i = 0; i < path.size();) {
        if (const qsizetype n = sequence(i)) {
            text += path.mid(i, n);
            i += n;
            continue;
        }
        // The run gathered so far must be written before the odd byte to keep the path's order. In
        // "caf", 0xE9, ".txt" the first run is flushed, 0xE9 is copied as it is, and ".txt" starts
        // a new run.
        flush();
        const auto byte = uchar(path.at(i++));
        out += byte < 0xA0 ? "‹0x" + QByteArray::number(byte, 16).toUpper() + "›" : QByteArray(1, char(byte));
    }
    // The last run has no odd byte after it to flush it.
    flush();
    return out;
}

} // namespace ReportText
