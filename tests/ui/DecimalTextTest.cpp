/*
 * Checks that decimal texts, written with a comma or a point, are parsed, compared and tested
 * against a step without rounding errors.
 */
#include "ui/DecimalText.h"

#include <gtest/gtest.h>

using namespace veldra;

// Texts with many decimals or far apart in size are read and compared
// exactly, or refused; never given a wrong sign or value.
TEST(DecimalText, ManyDecimalsNeverTurnIntoAWrongValue)
{
    const DecimalText::Value zero = DecimalText::fromDouble(0);
    for (const char *typed :
         {"0,0000000000000000001", "0.00000000000000000000000001", "-0,0000000000000000001"}) {
        SCOPED_TRACE(typed);
        const auto value = DecimalText::parse(QString::fromLatin1(typed));
        // Refusing a text with this many decimals is allowed; reading it as zero or with the wrong
        // sign is not.
        if (!value)
            continue;
        const int sign = typed[0] == '-' ? -1 : 1;
        EXPECT_EQ(DecimalText::compare(*value, zero), sign);
        // A positive text that collapsed to 0 would give -1 here and fail.
        EXPECT_EQ(DecimalText::toDouble(*value) > 0 ? 1 : -1, sign);
    }
    EXPECT_TRUE(DecimalText::parse(QStringLiteral("0,000000000000000001")).has_value());

    // Steps are counted from the base: 1 is one step of 3 above -2, so it is a multiple, while
    // 12,345 is 1234,5 steps of 0,01 and is not. The fourth case needs about 10^36 steps, far
    // beyond a 64-bit integer.
    struct Case
    {
        const char *value;
        const char *step;
        const char *base;
        bool multiple;
    };
    const Case cases[] = {
        {"99999999999999,9", "0,000001", "0", true},
        {"99999999999999,9", "0,2", "0,1", true},
        {"12,345", "0,01", "0", false},
        {"999999999999999999", "0,000000000000000001", "0", true},
        {"1", "3", "-2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.step);
        const auto value = DecimalText::parse(QString::fromLatin1(c.value));
        const auto step = DecimalText::parse(QString::fromLatin1(c.step));
        const auto base = DecimalText::parse(QString::fromLatin1(c.base));
        ASSERT_TRUE(value && step && base);
        EXPECT_EQ(DecimalText::isStepMultiple(*value, *step, *base), c.multiple);
    }
    // The two differ by 0,5, but as doubles both would round to the same number and compare equal.
    EXPECT_EQ(DecimalText::compare(*DecimalText::parse(QStringLiteral("999999999999999999")),
                                   *DecimalText::parse(QStringLiteral("999999999999999998,5"))),
              1);
}
