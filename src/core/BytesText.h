#pragma once

#include <QString>
#include <QtGlobal>

// Byte counts as the interface shows them, the same for every locale:
// decimal units (1 KB = 1,000 bytes), "byte"/"bytes" below 1 KB, KB without
// decimals, MB with one, GB and larger with two, trailing zeros dropped, a
// comma as the decimal separator and digits for zero ("0 bytes").
//
// Rounding: the count is rounded at the unit's precision with exact integer
// arithmetic, halves to even (the number formatter's default mode), so
// 1,250,000 gives "1,2 MB" and 1,350,000 "1,4 MB". When rounding reaches
// 1000 of a unit the next unit is used, so a number never shows four integer
// digits: 999,499 gives "999 KB" but 999,500 gives "1 MB". A negative count
// is its magnitude's text after "-".
[[nodiscard]] QString bytesText(qint64 bytes);

struct BytesSplit {
    QString number;
    QString unit;
    bool operator==(const BytesSplit &) const = default;
};

// The text split at its first ordinary space: ("1,2", "MB"). A text without
// one gives the whole text as the number and an empty unit.
[[nodiscard]] BytesSplit splitBytes(qint64 bytes);
[[nodiscard]] BytesSplit splitBytesText(const QString &text);

// A byte count held as a double (an animated value) as a whole count:
// the fraction dropped toward zero, NaN as 0, the rest clamped to qint64.
[[nodiscard]] qint64 bytesFromDouble(double value);
