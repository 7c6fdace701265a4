/*
 * Checks an exact decimal number type with room for 18 digits and 18 decimals. Values come in from
 * JSON, typed text, records or doubles, go through arithmetic, rounding and comparison, and come
 * out as JSON or French text. An input or a result that doesn't fit gives no value and is never
 * rounded silently, so most checks compare texts, with "none" for a missing value.
 */
#include "core/Decimal.h"
#include "core/Numbers.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A bad literal
// therefore fails the test but carries on with zero.
Decimal dec(const char *json)
{
    const std::optional<Decimal> d = Decimal::fromJsonNumber(json);
    EXPECT_TRUE(d.has_value()) << json;
    return d.value_or(Decimal());
}

QByteArray text(const std::optional<Decimal> &d)
{
    return d ? d->jsonText() : QByteArrayLiteral("none");
}

} // namespace

TEST(Decimal, AddsSubtractsAndMultipliesExactlyOrGivesNoValue)
{
    struct Case
    {
        const char *a;
        char op;
        const char *b;
        const char *expected;
    };
    // The limit applies to the reduced result, not to the steps on the way: 900000000000000000 ×
    // 1.1 passes through 99 followed by 17 zeros, too large for 64 bits, yet ends in 18 digits.
    // Adding 0.1 to 100000000000000000 would take 19 digits, so it gives nothing. 3037000500
    // squared is just above the largest signed 64-bit value.
    const Case cases[] = {
        {"0.3", '-', "0.1", "0.2"},
        {"0.2", '-', "0.2", "0"},
        {"0.1", '+', "0.2", "0.3"},
        {"4.1", '*', "15", "61.5"},
        {"-4.1", '*', "15", "-61.5"},
        {"-2.5", '+', "1.25", "-1.25"},
        {"1e-6", '*', "1e6", "1"},
        {"0.001", '*', "0.001", "0.000001"},
        {"4.00000000000000004", '*', "0.25", "1.00000000000000001"},
        {"900000000000000000", '*', "1.1", "990000000000000000"},
        {"999999999999999999", '+', "1", "none"},
        {"999999999999999999", '*', "10", "none"},
        {"-999999999999999999", '-', "1", "none"},
        {"100000000000000000", '+', "0.1", "none"},
        {"0.000000001", '*', "0.0000000001", "none"},
        {"3037000500", '*', "3037000500", "none"},
    };
    for (const Case &c : cases) {
        const Decimal a = dec(c.a);
        const Decimal b = dec(c.b);
        // Whatever is neither '+' nor '-' in the table is taken as a multiplication.
        const std::optional<Decimal> result = c.op == '+' ? a.plus(b) : c.op == '-' ? a.minus(b) : a.times(b);
        EXPECT_EQ(text(result), QByteArray(c.expected)) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // In doubles this leaves about -2.8e-17 instead of zero.
    const std::optional<Decimal> zero = dec("0.3").minus(dec("0.1")).value().minus(dec("0.2"));
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->isZero());
    EXPECT_EQ(text(dec("4.1").times(15)), "61.5");
    EXPECT_EQ(text(dec("0.5").times(std::numeric_limits<qint64>::max())), "none");
    // Zero times anything is zero, so the size of the other factor must not make it fail.
    EXPECT_EQ(text(Decimal().times(std::numeric_limits<qint64>::max())), "0");
    // The smallest 64-bit integer has 19 digits, and its absolute value doesn't even fit in the
    // same type.
    EXPECT_EQ(text(Decimal::fromInteger(std::numeric_limits<qint64>::min())), "none");
}

TEST(Decimal, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        const char *value;
        int decimals;
        const char *expected;
    };
    // Halves move away from zero on both sides, and a negative value that rounds to nothing loses
    // its sign. 2.675 gives 2.68, where the nearest double lies just below the half and would give
    // 2.67. The last case carries through all its nines into an eighteenth digit.
    const Case cases[] = {
        {"61.5", 0, "62"},
        {"-61.5", 0, "-62"},
        {"61.49999", 0, "61"},
        {"-0.4", 0, "0"},
        {"0.125", 2, "0.13"},
        {"-0.125", 2, "-0.13"},
        {"2.675", 2, "2.68"},
        {"12", 2, "12"},
        {"0.000000000000000005", 17, "0.00000000000000001"},
        {"99999999999999999.9", 0, "100000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dec(c.value).roundedHalfUp(c.decimals).jsonText(), QByteArray(c.expected)) << c.value;
    EXPECT_EQ(dec("4.1").times(15)->roundedHalfUp(0).jsonText(), "62");
}

TEST(Decimal, ReadsJsonTypedAndStoredTextsExactlyOrNotAtAll)
{
    struct Case
    {
        QString typed;
        const char *expected;
    };
    // Typed text may use a comma or a point, a sign, leading zeros and spaces around it.
    // Exponents, spaces between digits and digits other than ASCII ones are refused, and so is
    // anything needing a nineteenth digit or decimal.
    const Case typed[] = {
        {u"12,5"_s, "12.5"},
        {u"12.5"_s, "12.5"},
        {u" -3 "_s, "-3"},
        {u",5"_s, "0.5"},
        {u"12,"_s, "12"},
        {u"+4"_s, "4"},
        {u"-0"_s, "0"},
        {u"007,10"_s, "7.1"},
        {u""_s, "none"},
        {u","_s, "none"},
        {u"1e3"_s, "none"},
        {u"1 234"_s, "none"},
        {u"12,5,1"_s, "none"},
        {u"١٢"_s, "none"},
        {u"abc"_s, "none"},
        {u"0,000000000000000001"_s, "0.000000000000000001"},
        {u"0,0000000000000000001"_s, "none"},
        {u"999999999999999999"_s, "999999999999999999"},
        {u"1000000000000000000"_s, "none"},
        {u"1234567890123456,7"_s, "1234567890123456.7"},
    };
    for (const Case &c : typed)
        EXPECT_EQ(text(Decimal::parse(c.typed)), QByteArray(c.expected)) << c.typed.toStdString();

    // Here the grammar of JSON applies strictly: no leading zero or plus sign, and digits on both
    // sides of the point. Zero is accepted with any exponent, since its value doesn't depend on
    // it.
    const std::pair<const char *, const char *> json[] = {
        {"62", "62"},
        {"62.0", "62"},
        {"-0.5", "-0.5"},
        {"1.5e-3", "0.0015"},
        {"1e15", "1000000000000000"},
        {"1E+2", "100"},
        {"0e999999999999", "0"},
        {"1e19", "none"},
        {"1e-19", "none"},
        {"01", "none"},
        {"1.", "none"},
        {".5", "none"},
        {"+1", "none"},
        {"1,5", "none"},
        {"\"1\"", "none"},
        {"12345678901234567", "12345678901234567"},
    };
    for (const auto &[in, expected] : json)
        EXPECT_EQ(text(Decimal::fromJsonNumber(in)), QByteArray(expected)) << in;
    // A number stored in a record reads as the same number text does, the
    // plain forms included (read in place).
    for (const char *number : {"0", "-0", "12.50", "0.000", "-0.25", "100", "123456789012345678",
                               "1234567890123456789", "0.123456789012345678", "1e3", "-2.5E-1", "7"}) {
        // The number is placed in the JSON text as written, because passing it through a double
        // first would lose its last digits.
        const QByteArray json = QByteArray(R"({"q":)") + number + '}';
        const Record stored = *Record::fromJson(json);
        EXPECT_EQ(text(Decimal::fromRecord(stored, u"q")), text(Decimal::fromJsonNumber(number))) << number;
    }

    const Record record = *Record::fromJson(
        R"({"n":12345678901234567,"t":" 1e3 ","c":"12,5","e":"","b":true,"z":null,"a":[1],"x":0.1})");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"n")), "12345678901234567"); // beyond a double's digits
    // Text in a record follows other rules than typed text: the exponent is accepted here and the
    // comma refused. Empty text and null count as 0 and true as 1, but an array or an absent field
    // gives no value.
    EXPECT_EQ(text(Decimal::fromRecord(record, u"t")), "1000");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"c")), "none");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"e")), "0");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"b")), "1");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"z")), "0");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"a")), "none");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"absent")), "none");
    EXPECT_EQ(text(Decimal::fromRecord(record, u"x")), "0.1");
    // The double is read as its shortest text, not as the long binary fraction it really holds.
    EXPECT_EQ(text(Decimal::fromDouble(0.1)), "0.1");
    EXPECT_EQ(text(Decimal::fromDouble(1e21)), "none");
    EXPECT_EQ(text(Decimal::fromJson(QJsonValue(u"2.50"_s))), "2.5");
}

TEST(Decimal, WritesJsonInputAndFrenchTextsAndCompares)
{
    Record record;
    record.insert(u"montant", dec("61.5").roundedHalfUp(0));
    record.insert(u"quantite", dec("-0.000001"));
    record.insert(u"grand", dec("12345678901234567"));
    // The amounts are written as plain JSON numbers with all their digits; as a double, the last
    // one would end in 568.
    EXPECT_EQ(record.toJson(), R"({"montant":62,"quantite":-0.000001,"grand":12345678901234567})");

    EXPECT_EQ(dec("1234567.5").inputText(), u"1234567,5"_s);
    EXPECT_EQ(dec("-0.05").inputText(), u"-0,05"_s);
    // The text placed in an input field must read back as the same value, or opening and saving a
    // form could change it.
    EXPECT_EQ(Decimal::parse(dec("-0.05").inputText()), dec("-0.05"));
    // Both formatters must agree, so an amount looks the same whether it is held as a decimal or
    // as a double.
    for (const char *n : {"1234567.5", "-1234.565", "0.004", "-0.004", "999.995", "1e15", "0.125"})
        EXPECT_EQ(dec(n).toFrench(2), formatNumber(dec(n).toDouble(), 2)) << n;
    EXPECT_EQ(dec("1234567.5").toFrench(0), u"1\u202F234\u202F568"_s);

    EXPECT_LT(dec("-1.5"), dec("-1.2"));
    EXPECT_LT(dec("-0.5"), dec("0.3"));
    // Brought to the same number of decimals, these two would need 36 digits, so the comparison
    // has to work without overflowing.
    EXPECT_LT(dec("0.000000000000000001"), dec("999999999999999999"));
    EXPECT_GT(dec("999999999999999999"), dec("999999999999999.999"));
    EXPECT_EQ(dec("2.50"), dec("2.5"));
    EXPECT_DOUBLE_EQ(dec("12.5").toDouble(), 12.5);

    // Zero is a multiple of 0.3, but nothing is a multiple of a zero step. 12 is 8 × 1.5, while
    // 12.345 is 1234.5 steps of 0.01. The case with the largest value and the smallest step has a
    // quotient far beyond 64 bits.
    const std::tuple<const char *, const char *, bool> multiples[] = {
        {"12.34", "0.01", true},
        {"12.345", "0.01", false},
        {"-0.75", "0.25", true},
        {"0", "0.3", true},
        {"999999999999999999", "0.000000000000000001", true},
        {"0.000000000000000001", "0.01", false},
        {"1000000000000000", "3", false},
        {"3", "0", false},
        {"12", "1.5", true},
    };
    for (const auto &[value, step, expected] : multiples)
        EXPECT_EQ(dec(value).isMultipleOf(dec(step)), expected) << value << " / " << step;
}

TEST(Decimal, LongSumStaysExactWhereDoublesDrift)
{
    const Decimal tenth = dec("0.1");
    Decimal sum;
    double drifting = 0;
    for (int i = 0; i < 10000; ++i) {
        // value() throws if an addition gives no result, so a sum that stopped fitting would end
        // the test here.
        sum = sum.plus(tenth).value();
        drifting += 0.1;
    }
    EXPECT_EQ(sum.jsonText(), "1000");
    // The doubles must really drift, or the exact sum above would prove nothing.
    EXPECT_NE(drifting, 1000.0);
}
