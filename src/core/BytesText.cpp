/*
 * Turns a signed byte count into short text with a decimal unit, and cuts such text back into
 * number and unit. bytesText picks a row of kUnits by magnitude, has roundedDigits express the
 * count as a whole number of that unit's last shown digits, and only then places the comma, so no
 * floating point takes part. splitBytes feeds its result to splitBytesText, while bytesFromDouble
 * stands apart and brings a double into the qint64 range.
 */
#include "BytesText.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

struct Unit {
    const char *name;
    quint64 divisor;  // bytes per last shown digit
    int decimals;
};

// Index k is the unit of 1000^k bytes; divisor = 1000^k / 10^decimals.
constexpr std::array<Unit, 7> kUnits{{
    {"bytes", 1, 0},
    {"KB", 1000ULL, 0},
    {"MB", 100000ULL, 1},
    {"GB", 10000000ULL, 2},
    {"TB", 10000000000ULL, 2},
    {"PB", 10000000000000ULL, 2},
    {"EB", 10000000000000000ULL, 2},
}};

constexpr quint64 power10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// With the MB divisor of 100,000, a count of 1,250,000 leaves q = 12 and r = 50,000, an exact
// half: 12 is even and stays. For 1,350,000 the same half meets q = 13, which is odd and rises to
// 14.
quint64 roundedDigits(quint64 magnitude, const Unit &u)
{
    quint64 q = magnitude / u.divisor;
    const quint64 r = magnitude % u.divisor;
    // Compared as r against divisor - r so 2r never overflows.
    if (r > u.divisor - r || (r == u.divisor - r && (q & 1)))
        ++q;
    return q;
}

} // namespace

QString bytesText(qint64 bytes)
{
    const bool negative = bytes < 0;
    // The unsigned subtraction also holds for the lowest qint64, whose magnitude 2^63 does not fit
    // the signed type.
    const quint64 magnitude = negative ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();

    if (magnitude < 1000)
        return sign + QString::number(magnitude) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    size_t k = 1;
    quint64 scale = 1000;
    // The bound on k ends the climb at EB and keeps scale at 10^18 or less, which quint64 still
    // holds.
    while (k + 1 < kUnits.size() && magnitude / scale >= 1000) {
        scale *= 1000;
        ++k;
    }
    quint64 digits = roundedDigits(magnitude, kUnits[k]);
    // 999,500 rounds to 1000 KB and so moves on to MB, where 10 tenths print as "1". The digits
    // are taken again from the magnitude, not from the rounded value, so nothing is rounded twice.
    if (k + 1 < kUnits.size() && digits >= 1000 * power10(kUnits[k].decimals)) {
        ++k;
        digits = roundedDigits(magnitude, kUnits[k]);
    }

    const Unit &u = kUnits[k];
    const quint64 one = power10(u.decimals);
    QString text = QString::number(digits / one);
    // The padding keeps inner zeros: 105 hundredths leave the remainder 5, which must read "05" to
    // give "1,05" and not "1,5".
    QString fraction = u.decimals > 0 ? QString::number(digits % one).rightJustified(u.decimals, QLatin1Char('0')) : QString();
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return sign + text + QLatin1Char(' ') + QLatin1String(u.name);
}

BytesSplit splitBytesText(const QString &text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    // A space at the very start or end does not split, so neither half of a split text is empty.
    if (space > 0 && space + 1 < text.size())
        return {text.left(space), text.mid(space + 1)};
    return {text, QString()};
}

BytesSplit splitBytes(qint64 bytes) { return splitBytesText(bytesText(bytes)); }

qint64 bytesFromDouble(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 as a double; anything at or beyond it (or below -2^63) clamps.
    constexpr double limit = 9223372036854775808.0;
    // Clamping has to come before the cast, since converting a double outside the range of qint64
    // is undefined.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}
