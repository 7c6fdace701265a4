/*
 * Checks how stored values are read as numbers, rounded, and written back either as plain text or
 * in French format. Reading keeps "no number" (nullopt) apart from zero, and numberOr0() is the
 * variant that merges the two. The two roundings differ on negative halves: roundHalfUp() moves
 * -2.5 up to -2, whereas formatNumber() turns -12.5 into -13.
 */
#include "core/Numbers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

const QString nnbsp(QChar(0x202F));

QString french(const char *text)
{
    // Test tables write the narrow no-break space as "_".
    return QString::fromUtf8(text).replace(u'_', nnbsp);
}

} // namespace

TEST(ReadNumber, TextsFollowPlainDecimalRules)
{
    // Blanks are dropped at both ends, no-break ones included, but not inside: "1 000" is refused.
    // Empty text is 0. An exponent too small for a double gives 0, while one too large gives
    // nullopt rather than infinity.
    struct Case
    {
        QString text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {u"12"_s, 12},
        {u"  12\t"_s, 12},
        {u"\u00A012\u202F"_s, 12},
        {u""_s, 0},
        {u"   "_s, 0},
        {u"-3.5"_s, -3.5},
        {u"+4"_s, 4},
        {u".5"_s, 0.5},
        {u"5."_s, 5},
        {u"007"_s, 7},
        {u"1e3"_s, 1000},
        {u"1E-2"_s, 0.01},
        {u"1e-400"_s, 0},
        {u"12,5"_s, std::nullopt},
        {u"1 000"_s, std::nullopt},
        {u"0x1F"_s, std::nullopt},
        {u"Infinity"_s, std::nullopt},
        {u"1e400"_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"."_s, std::nullopt},
        {u"1e"_s, std::nullopt},
        {u"e5"_s, std::nullopt},
        {u"--1"_s, std::nullopt},
        {u"1.2.3"_s, std::nullopt},
        {u"\u0663"_s, std::nullopt}, // Arabic-Indic digit three
    };
    for (const Case &c : cases)
        EXPECT_EQ(readNumber(c.text), c.expected) << c.text.toStdString();
}

TEST(ReadNumber, JsonValuesAndTheZeroFallback)
{
    EXPECT_EQ(readNumber(QJsonValue(7.25)), 7.25);
    EXPECT_EQ(readNumber(QJsonValue(u"7,25"_s)), std::nullopt);
    EXPECT_EQ(readNumber(QJsonValue(true)), 1);
    EXPECT_EQ(readNumber(QJsonValue(false)), 0);
    EXPECT_EQ(readNumber(QJsonValue(QJsonValue::Null)), 0);
    // Null reads as 0 but an undefined value has no number, so a missing member can be told from a
    // null one. An array is refused even when it holds a single number.
    EXPECT_EQ(readNumber(QJsonValue(QJsonValue::Undefined)), std::nullopt);
    EXPECT_EQ(readNumber(QJsonValue(QJsonArray{5})), std::nullopt);
    EXPECT_EQ(readNumber(QJsonValue(QJsonObject())), std::nullopt);

    EXPECT_EQ(numberOr0(QJsonValue(u" 2500 "_s)), 2500);
    EXPECT_EQ(numberOr0(QJsonValue(u"n/a"_s)), 0);
    EXPECT_EQ(numberOr0(QJsonObject().value(u"absent"_s)), 0);
}

TEST(RoundHalfUp, HalvesGoUpAndNearHalvesDoNot)
{
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfUp(-1.5), -1);
    // This is the largest double below 0.5. Adding 0.5 to it already gives 1.0 in floating point,
    // so a plain floor(x + 0.5) would return 1.
    EXPECT_EQ(roundHalfUp(0.49999999999999994), 0);
    EXPECT_EQ(roundHalfUp(-0.6), -1);
    // This is 2^52 + 1, where doubles are 1 apart: adding 0.5 would round to the next even integer
    // and change a whole number.
    EXPECT_EQ(roundHalfUp(4503599627370497.0), 4503599627370497.0);
}

TEST(NumberText, WritesNumbersAsStoredTextWould)
{
    EXPECT_EQ(numberText(12), u"12"_s);
    EXPECT_EQ(numberText(0.1 + 0.2), u"0.30000000000000004"_s);
    EXPECT_EQ(numberText(-3.25), u"-3.25"_s);
    EXPECT_EQ(numberText(-0.0), u"0"_s);
    // Plain digits are kept below 1e21 and down to 0.000001; beyond these limits the text takes an
    // exponent.
    EXPECT_EQ(numberText(1e20), u"100000000000000000000"_s);
    EXPECT_EQ(numberText(1e21), u"1e+21"_s);
    EXPECT_EQ(numberText(0.000001), u"0.000001"_s);
    EXPECT_EQ(numberText(1.5e-7), u"1.5e-7"_s);
    EXPECT_EQ(valueText(QJsonValue(250)), u"250"_s);
    EXPECT_EQ(valueText(QJsonValue(QJsonValue::Null)), QString());
}

TEST(FormatNumber, FrenchFormatRoundedOnTheDecimalValue)
{
    struct Case
    {
        double value;
        int decimals;
        const char *expected;
    };
    // Rounding works on the shortest decimal text, not the binary value: 1.005 is stored slightly
    // below 1.005 yet gives 1,01. Grouping must follow rounding, as 999.995 becomes 1_000.
    // Trailing zeros go, a result of zero loses its minus sign, and -1 decimals acts as 0.
    const Case cases[] = {
        {0, 2, "0"},
        {-0.0, 2, "0"},
        {100, 2, "100"},
        {1000, 2, "1_000"},
        {1234.5, 2, "1_234,5"},
        {1234567.891, 2, "1_234_567,89"},
        {-1234567.891, 0, "-1_234_568"},
        {1.10, 2, "1,1"},
        {1.005, 2, "1,01"},
        {2.675, 2, "2,68"},
        {0.125, 2, "0,13"},
        {-0.125, 2, "-0,13"},
        {-0.001, 2, "0"},
        {5e-7, 2, "0"},
        {999.995, 2, "1_000"},
        {999999.96, 1, "1_000_000"},
        {12.5, 0, "13"},
        {-12.5, 0, "-13"},
        {0.1 + 0.2, 2, "0,3"},
        {1.23456, 3, "1,235"},
        {7.5, -1, "8"},
        {1e21, 2, "1_000_000_000_000_000_000_000"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "—"},
        {std::numeric_limits<double>::infinity(), 2, "—"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals), french(c.expected)) << c.value << " / " << c.decimals;
}

TEST(FormatNumber, StoredValues)
{
    // A missing member shows as 0 here, although readNumber() gives nullopt for it; only text that
    // is no number shows the dash.
    EXPECT_EQ(formatNumber(QJsonObject().value(u"montant"_s)), u"0"_s);
    EXPECT_EQ(formatNumber(QJsonValue(u""_s)), u"0"_s);
    EXPECT_EQ(formatNumber(QJsonValue(QJsonValue::Null)), u"0"_s);
    EXPECT_EQ(formatNumber(QJsonValue(u"1234.5"_s)), french("1_234,5"));
    EXPECT_EQ(formatNumber(QJsonValue(15000.0), 0), french("15_000"));
    EXPECT_EQ(formatNumber(QJsonValue(u"beaucoup"_s)), u"—"_s);
}
