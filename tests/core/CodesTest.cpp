/*
 * Checks how record codes such as ANI-0012 are read as numbers and how the next free code is made
 * from them. codeNumber() reads one code in one of several ways, and nextCode() takes the highest
 * number in a list, adds one and pads it to at least four digits. Numbers are handled as text, so
 * codes longer than any integer type still count exactly.
 */
#include "core/Codes.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// An undefined value leaves the field out altogether, while null, numbers and empty texts are
// stored as they are. The records share one id because only their codes matter here.
RecordList withCodes(const QList<QJsonValue> &codes)
{
    RecordList records;
    for (const QJsonValue &code : codes) {
        Record record{{u"id"_s, u"x"_s}};
        if (!code.isUndefined())
            record.insert(u"code"_s, code);
        records.append(record);
    }
    return records;
}

} // namespace

TEST(NextCode, TrailingDigits)
{
    struct Case
    {
        QList<QJsonValue> codes;
        QString expected;
    };
    // The pairs given in both orders show that the highest number wins, not the last one. A code
    // with no digits at its end counts as 0, so "ANI-0012b" leads to 0001. The prefix of a stored
    // code is ignored: XYZ-0040 still makes the next one ANI-0041. Padding is a minimum, so 9999
    // is followed by 10000.
    const Case cases[] = {
        {{}, u"ANI-0001"_s},
        {{u"ANI-0007"_s, u"ANI-0012"_s}, u"ANI-0013"_s},
        {{u"ANI-0012"_s, u"ANI-0007"_s}, u"ANI-0013"_s},
        {{u"ANI-9999"_s}, u"ANI-10000"_s},
        {{u"ANI-10000"_s, u"ANI-9999"_s}, u"ANI-10001"_s},
        {{QJsonValue(), QJsonValue(55), u""_s}, u"ANI-0001"_s},
        {{u"ANI-0012b"_s}, u"ANI-0001"_s},
        {{u"XYZ-0040"_s, u"ANI-0003"_s}, u"ANI-0041"_s},
        // Codes longer than any integer type must still count exactly.
        {{u"ANI-1234567890123456789012345"_s}, u"ANI-1234567890123456789012346"_s},
        {{u"ANI-9999999999999999999999999"_s, u"ANI-0000000000000000000000000099"_s},
         u"ANI-10000000000000000000000000"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextCode(withCodes(c.codes), u"ANI"_s), c.expected) << c.expected.toStdString();

    // A code stored with escapes reads as its text.
    const RecordList escaped{*Record::fromJson(R"({"id":"a","code":"ANI-\u00312\u0033"})"),
                             *Record::fromJson(R"({"id":"b","code":"ANI-0099"})")};
    // The escapes stand for the digits 1 and 3, so the code reads ANI-123 and beats 99 in either
    // order.
    EXPECT_EQ(nextCode(escaped, u"ANI"_s), u"ANI-0124"_s);
    EXPECT_EQ(nextCode({escaped.at(1), escaped.at(0)}, u"ANI"_s), u"ANI-0124"_s);
}

TEST(NextCode, EveryWayOfReadingACode)
{
    struct Case
    {
        QString code;
        QString prefix;
        CodeReading reading;
        QString number;
    };
    // Each reading differs in what it accepts. TrailingDigits takes ASCII digits only; AllDigits
    // joins every digit, so ELV-2024-7 gives 20247. DigitsAfterPrefix ignores case and looks only
    // after the first prefix, hence 0 for TRP-TRP-5. LastPart trims what follows the last hyphen
    // and needs it to be wholly digits. WithoutPrefix wants the exact prefix at the start, or
    // none, and then digits only.
    const Case cases[] = {
        {u"ANI-0012"_s, u"ANI"_s, CodeReading::TrailingDigits, u"12"_s},
        {u"X12Y"_s, u"ANI"_s, CodeReading::TrailingDigits, u"0"_s},
        {u"ANI-0000"_s, u"ANI"_s, CodeReading::TrailingDigits, u"0"_s},
        {u"ANI-\u0663"_s, u"ANI"_s, CodeReading::TrailingDigits, u"0"_s},
        {u"ELV-2024-7"_s, u"ELV"_s, CodeReading::AllDigits, u"20247"_s},
        {u"E1L2V3"_s, u"ELV"_s, CodeReading::AllDigits, u"123"_s},
        {u"ELV-"_s, u"ELV"_s, CodeReading::AllDigits, u"0"_s},
        {u"TRP-0012"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"12"_s},
        {u"trp-0012b"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"12"_s},
        {u"Trp-12-5"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"12"_s},
        {u"xTRP-7"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"7"_s},
        {u"TRP-TRP-5"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"0"_s},
        {u"LOT-0012"_s, u"TRP"_s, CodeReading::DigitsAfterPrefix, u"0"_s},
        {u"VTE-2024-0012"_s, u"VTE"_s, CodeReading::LastPart, u"12"_s},
        {u"VTE- 12 "_s, u"VTE"_s, CodeReading::LastPart, u"12"_s},
        {u"VTE-12a"_s, u"VTE"_s, CodeReading::LastPart, u"0"_s},
        {u"VTE-1.5"_s, u"VTE"_s, CodeReading::LastPart, u"0"_s},
        {u"VTE-"_s, u"VTE"_s, CodeReading::LastPart, u"0"_s},
        {u"0042"_s, u"VTE"_s, CodeReading::LastPart, u"42"_s},
        {u"EQP-0012"_s, u"EQP"_s, CodeReading::WithoutPrefix, u"12"_s},
        {u"EQP-12-3"_s, u"EQP"_s, CodeReading::WithoutPrefix, u"0"_s},
        {u"eqp-12"_s, u"EQP"_s, CodeReading::WithoutPrefix, u"0"_s},
        {u"XEQP-12"_s, u"EQP"_s, CodeReading::WithoutPrefix, u"0"_s},
        {u"0015"_s, u"MNT"_s, CodeReading::WithoutPrefix, u"15"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codeNumber(c.code, c.prefix, c.reading), c.number) << c.code.toStdString();

    // The same list gives different results by reading: the last parts are 31, 7 and 0, so 32
    // follows, while all digits joined give 20240031, 7 and 99.
    const RecordList odd = withCodes({u"VTE-2024-0031"_s, u"VTE-0007"_s, u"VTE-99x"_s});
    EXPECT_EQ(nextCode(odd, u"VTE"_s, CodeReading::LastPart), u"VTE-0032"_s);
    EXPECT_EQ(nextCode(odd, u"VTE"_s, CodeReading::AllDigits), u"VTE-20240032"_s);
    // Digits standing together are read in place, the others from the text:
    // the highest wins whichever way it was read.
    EXPECT_EQ(nextCode(withCodes({u"PRD-1200"_s, u"P1-5"_s, u"PRD-0999"_s}), u"PRD"_s, CodeReading::AllDigits),
              u"PRD-1201"_s);
    // "A9-9" reads as 99, which beats 12 although its digits are apart.
    EXPECT_EQ(nextCode(withCodes({u"PRD-0012"_s, u"A9-9"_s}), u"PRD"_s, CodeReading::AllDigits), u"PRD-0100"_s);
    EXPECT_EQ(nextCode({}, u"EQP"_s, CodeReading::WithoutPrefix), u"EQP-0001"_s);
    // Twenty-four digits don't fit in 64 bits, so this reading too must count on text.
    EXPECT_EQ(
        nextCode(withCodes({u"TRP-123456789012345678901234"_s}), u"TRP"_s, CodeReading::DigitsAfterPrefix),
        u"TRP-123456789012345678901235"_s);
}
