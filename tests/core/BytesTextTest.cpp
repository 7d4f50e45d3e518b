#include "BytesText.h"
#include "CountText.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(BytesText, TableOfCountsInEveryLocale)
{
    struct Case {
        qint64 bytes;
        const char *text;
    };
    // KB shows no decimals, MB up to one, GB and above up to two, with trailing zeros dropped.
    // Exact halves go to the even digit: 1500 and 2500 both give 2 KB. The unit is settled after
    // rounding, so 999'500 becomes 1 MB, not 1000 KB.
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {2500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {999'999, "1 MB"},
        {1'000'000, "1 MB"},
        {1'234'567, "1,2 MB"},
        {1'250'000, "1,2 MB"},
        {1'350'000, "1,4 MB"},
        {9'950'000, "10 MB"},
        {999'949'999, "999,9 MB"},
        {999'950'000, "1 GB"},
        {1'005'000'000, "1 GB"},
        {1'015'000'000, "1,02 GB"},
        {1'234'567'890, "1,23 GB"},
        {1'000'000'000'000, "1 TB"},
        {1'500'000'000'000, "1,5 TB"},
        {1'000'000'000'000'000, "1 PB"},
        {1'000'000'000'000'000'000, "1 EB"},
        {std::numeric_limits<qint64>::max(), "9,22 EB"},
        {-1, "-1 byte"},
        {-1'234'567, "-1,2 MB"},
        {std::numeric_limits<qint64>::min(), "-9,22 EB"},
    };
    const QLocale before;
    for (const char *name : {"pt_BR", "en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const Case &c : cases)
            EXPECT_EQ(bytesText(c.bytes), QString::fromUtf8(c.text)) << c.bytes << " in " << name;
    }
    // EXPECT_EQ does not leave the test on a mismatch, so this restore still runs after a failed
    // row.
    QLocale::setDefault(before);
}

// Counts group their thousands with a dot whatever the system's language,
// and the words agree with the count.
TEST(CountText, BrazilianDigitsInEveryLocale)
{
    const struct {
        qint64 count;
        const char *text;
        const char *counted;
    } cases[] = {
        {0, "0", "0 itens"},
        {1, "1", "1 item"},
        {2, "2", "2 itens"},
        {999, "999", "999 itens"},
        {50'002, "50.002", "50.002 itens"},
        {1'234'567, "1.234.567", "1.234.567 itens"},
        {-1, "-1", "-1 itens"},
    };
    const QLocale before;
    for (const char *name : {"pt_BR", "en_US", "de_CH"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const auto &c : cases) {
            EXPECT_EQ(countText(c.count), QString::fromUtf8(c.text)) << c.count << " in " << name;
            // Only exactly 1 takes the singular here, so -1 gives "-1 itens", whereas bytesText
            // writes "-1 byte".
            EXPECT_EQ(countText(c.count, "item", "itens"), QString::fromUtf8(c.counted)) << c.count << " in " << name;
        }
    }
    QLocale::setDefault(before);
}

TEST(BytesText, SplitAtTheFirstOrdinarySpace)
{
    EXPECT_EQ(splitBytes(0), (BytesSplit{"0", "bytes"}));
    EXPECT_EQ(splitBytes(1'234'567), (BytesSplit{"1,2", "MB"}));
    EXPECT_EQ(splitBytes(-1), (BytesSplit{"-1", "byte"}));
    // Another kind of space does not split.
    EXPECT_EQ(splitBytesText(QStringLiteral("1,2\u00a0MB")), (BytesSplit{QStringLiteral("1,2\u00a0MB"), ""}));
    // With no space to split at, the whole text is the number and the unit stays empty.
    EXPECT_EQ(splitBytesText(QStringLiteral("12")), (BytesSplit{"12", ""}));
}

TEST(BytesText, AnimatedValuesBecomeWholeCounts)
{
    // Fractions are cut toward zero, so -1.5 gives -1, not -2. NaN and values beyond qint64 need
    // their own results because C++ leaves converting them undefined.
    EXPECT_EQ(bytesFromDouble(1023.9), 1023);
    EXPECT_EQ(bytesFromDouble(-1.5), -1);
    EXPECT_EQ(bytesFromDouble(std::nan("")), 0);
    EXPECT_EQ(bytesFromDouble(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(bytesFromDouble(-std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::min());
    EXPECT_EQ(bytesText(bytesFromDouble(1023.9)), bytesText(1023));
}
