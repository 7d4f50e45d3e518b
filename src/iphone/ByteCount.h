#pragma once

#include <QtGlobal>

#include <limits>
#include <optional>

// Byte counts read from a phone's tools, which may print any number: none
// is converted or summed in a way that can overflow.
namespace ByteCount {

inline constexpr qint64 largest = std::numeric_limits<qint64>::max();

// a + b for two counts (never negative), held at the largest count instead
// of wrapping.
constexpr qint64 add(qint64 a, qint64 b)
{
    return a > largest - b ? largest : a + b;
}

// A count from a number: none when it is not finite, is negative or does
// not fit (2^63 and above, which a double of the largest count rounds to).
constexpr std::optional<qint64> from(double value)
{
    if (!(value >= 0) || value >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(value);
}

// A count from a number, held between 0 and the largest count.
constexpr qint64 clamped(double value)
{
    if (!(value > 0))
        return 0;
    return from(value).value_or(largest);
}

} // namespace ByteCount
