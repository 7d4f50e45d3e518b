/*
 * Compares what ReportText writes for doubles and for lists of names with exact strings, so a
 * change of even one character in either form fails here.
 */
#include "ReportText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(ReportText, DoublesInTheirShortestRoundTripForm)
{
    // A whole number still gets ".0", and 0.1 + 0.2 needs all seventeen digits to read back as the
    // same double. Comparing text also lets the nan row work, since NaN never equals itself.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {-1, "-1.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {0.5, "0.5"},
        {45.25, "45.25"},
        {100, "100.0"},
        {1234567, "1234567.0"},
        {123456.789, "123456.789"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        // The plain form down to 1e-4, the exponent form below it.
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-05, "1e-05"},
        {1.5e-05, "1.5e-05"},
        {5e-324, "5e-324"},
        // Whole numbers stay plain up to 2^53, no further.
        {9007199254740992.0, "9007199254740992.0"},
        {9007199254740994.0, "9.007199254740994e+15"},
        {1e16, "1e+16"},
        {-1e300, "-1e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportText::number(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(ReportText, NamesAsAQuotedListWhereAQuoteCannotEndAName)
{
    EXPECT_EQ(ReportText::quotedList({}), "[]");
    EXPECT_EQ(ReportText::quotedList({"Safari", "Código"}), R"(["Safari", "Código"])");
    // Unescaped, this one name would read as two.
    EXPECT_EQ(ReportText::quotedList({R"(a", "b)"}), R"(["a\", \"b"])");
    // The input holds a real tab and line break; the raw expected string holds a backslash and a
    // letter for each.
    EXPECT_EQ(ReportText::quotedList({R"(C:\x)", "it's", "tab\there", "line\nbreak"}),
              R"(["C:\\x", "it\'s", "tab\there", "line\nbreak"])");
}
