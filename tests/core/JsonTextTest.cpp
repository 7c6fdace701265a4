/*
 * Pins down, to the byte, how JSON text is scanned and how its strings are written.
 * jsonArrayLength() counts the elements of a top-level array and gives nullopt for malformed text
 * as well as for valid JSON of another kind. JsonScanner hands out the raw bytes between a
 * string's quotes; JsonStringCodec decodes such bytes, or writes them quoted as JSON.stringify
 * would. Some tests chain both directions, so written text must read back unchanged.
 */
#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"

#include <QString>

#include <gtest/gtest.h>

namespace veldra {
namespace {

// Only elements of the outer array count: in the case giving 7, the nested [1,2,{"x":null}] is
// part of the second element and adds nothing. An error must discard the count reached so far, so
// "[1,]" gives nullopt and not 1.
TEST(JsonTextTest, ArrayLengthAcceptsExactlyWhatJsonParseAccepts)
{
    const struct
    {
        const char *text;
        std::optional<qint64> expected;
    } cases[] = {
        {"[]", 0},
        {" \t\r\n[ ] \n", 0},
        {R"([{"id":"a"},{"id":"b","n":[1,2,{"x":null}]},3,"t",true,false,null])", 7},
        {"[-0,0.5,1e3,1E-2,-12.5e+7,123456789012345678901234567890]", 6},
        {"[1e400]", 1}, // JSON.parse gives Infinity: still an element
        {R"(["\ud800", "\u00E9", "\/", "\b\f\n\r\t\"\\"])", 4},
        {"[\"\xC3\xA9\xF0\x9F\x90\x84\xEF\xBF\xBD\"]", 1}, // é, 🐄, U+FFFD
        {"[[[[[]]]]]", 1},
        {R"({"id":"a"})", std::nullopt}, // an object is not counted
        {"3", std::nullopt},
        {"", std::nullopt},
        {"[1,]", std::nullopt},
        {"[,1]", std::nullopt},
        {"[1 2]", std::nullopt},
        {"[01]", std::nullopt},
        {"[1.]", std::nullopt},
        {"[.5]", std::nullopt},
        {"[+1]", std::nullopt},
        {"[1e]", std::nullopt},
        {"[NaN]", std::nullopt},
        {"[tru]", std::nullopt},
        {"[nulls]", std::nullopt},
        {"[\"a]", std::nullopt},
        {"[\"tab\there\"]", std::nullopt}, // raw control character
        {R"(["\x"])", std::nullopt},
        {R"(["\u12G4"])", std::nullopt},
        {R"(["\u12"])", std::nullopt},
        {R"({"a" 1})", std::nullopt},
        {R"([{"a":1,}])", std::nullopt},
        {R"([{1:2}])", std::nullopt},
        {"[1]]", std::nullopt},
        {"[1] x", std::nullopt},
        {"\xEF\xBB\xBF[]", std::nullopt}, // JSON.parse refuses a byte-order mark
        {"[\x0C]", std::nullopt}, // form feed is not a blank
        {"[\"\xC3\"]", std::nullopt}, // truncated sequence
        {"[\"\xC0\xAF\"]", std::nullopt}, // overlong
        {"[\"\xED\xA0\x80\"]", std::nullopt}, // surrogate in UTF-8
        {"[\"\xF4\x90\x80\x80\"]", std::nullopt}, // above U+10FFFF
        {"[\"\xFF\"]", std::nullopt},
        {"[\xC3\xA9]", std::nullopt}, // non-ASCII outside a string
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonArrayLength(QByteArrayView(c.text, qsizetype(strlen(c.text)))), c.expected);
    }
}

TEST(JsonTextTest, ReadStringTellsWhetherTheRawBytesAreTheStringifiedForm)
{
    const struct
    {
        const char *text;
        const char *raw;
        bool stringified;
    } cases[] = {
        {R"("")", "", true},
        {R"( "a\"b\\c\n\t\b\f\r é" )", R"(a\"b\\c\n\t\b\f\r é)", true},
        {R"("a\/b")", R"(a\/b)", false},
        {R"("\u0041")", R"(\u0041)", false},
        {R"("\u001f")", R"(\u001f)", false}, // a \u escape is rewritten by the codec
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        JsonScanner scanner(QByteArrayView(c.text, qsizetype(strlen(c.text))));
        QByteArrayView raw;
        // Starts as the opposite of the expected value, so a readString() that leaves the flag
        // unset fails.
        bool stringified = !c.stringified;
        ASSERT_TRUE(scanner.readString(&raw, &stringified));
        EXPECT_EQ(raw, QByteArrayView(c.raw, qsizetype(strlen(c.raw))));
        EXPECT_EQ(stringified, c.stringified);
        EXPECT_EQ(JsonStringCodec::isStringifiedForm(raw), c.stringified);
        // The second case has a blank after its closing quote, which must not count as remaining
        // input.
        EXPECT_TRUE(scanner.atEnd());
    }
}

TEST(JsonTextTest, DeepNestingIsFollowedWithoutRecursion)
{
    // With one call per level, a million levels would exhaust a usual call stack. One closing
    // bracket too few, depth − 1, must still be noticed at the end.
    const int depth = 1'000'000;
    const QByteArray balanced = QByteArray(depth, '[') + QByteArray(depth, ']');
    EXPECT_EQ(jsonArrayLength(balanced), 1);
    EXPECT_EQ(jsonArrayLength(QByteArray(depth, '[')), std::nullopt);
    EXPECT_EQ(jsonArrayLength(QByteArray(QByteArray(depth, '[') + QByteArray(depth - 1, ']'))), std::nullopt);
    // Objects and arrays alternate here, 200,000 levels in all. The brackets added around them are
    // needed because a bare object is not counted.
    QByteArray objects;
    for (int i = 0; i < depth / 10; ++i)
        objects.append("{\"a\":[");
    objects.append("1");
    for (int i = 0; i < depth / 10; ++i)
        objects.append("]}");
    EXPECT_EQ(jsonArrayLength(QByteArray("[" + objects + "]")), 1);
}

TEST(JsonTextTest, StringsAreWrittenAsJsonStringifyWritesThem)
{
    // Written by hand from the ECMAScript rules: short escapes for five
    // control characters, \u00xx for the others, unpaired surrogates as \udxxx
    // in lower case, '/', DEL, U+2028 and non-ASCII characters as themselves.
    const QString text = u"a" + QString(QChar(0)) + u"b\u0001\u001f\u007f\b\t\n\f\r\"\\/\u2028é"
        + QChar(0xD800) + u"x" + QChar(0xDC00) + u"😀" + QChar(0xDBFF);
    const QByteArray expected = "\"a\\u0000b\\u0001\\u001f\x7f\\b\\t\\n\\f\\r\\\"\\\\/\xE2\x80\xA8\xC3\xA9"
                                "\\ud800x\\udc00\xF0\x9F\x98\x80\\udbff\"";
    QByteArray written;
    JsonStringCodec::append(written, text);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(JsonStringCodec::hasUnpairedSurrogate(text));

    // Without unpaired surrogates, the UTF-8 route gives the same bytes.
    const QString paired = text.chopped(1).remove(QChar(0xD800)).remove(QChar(0xDC00));
    // The emoji survives the removals above because its pair is D83D DE00, not D800 or DC00.
    EXPECT_FALSE(JsonStringCodec::hasUnpairedSurrogate(paired));
    QByteArray fromText;
    QByteArray fromUtf8;
    JsonStringCodec::append(fromText, paired);
    JsonStringCodec::appendUtf8(fromUtf8, paired.toUtf8());
    EXPECT_EQ(fromUtf8, fromText);

    // The written form reads back to the same text, and is its own stringified form.
    const QByteArrayView raw = QByteArrayView(written).sliced(1, written.size() - 2);
    EXPECT_EQ(JsonStringCodec::decode(raw), text);
    // appendStringified() takes the bytes without quotes and adds the quotes itself, so the result
    // is compared with the whole of written.
    QByteArray again;
    JsonStringCodec::appendStringified(again, raw);
    EXPECT_EQ(again, written);
}

TEST(JsonTextTest, OtherWritingsOfAStringComeBackToTheStringifiedForm)
{
    const struct
    {
        const char *raw;
        const char *stringified;
        const char16_t *value;
    } cases[] = {
        {R"(\u00e9\u00E9\/)", "\"\xC3\xA9\xC3\xA9/\"", u"éé/"},
        {R"(\u001F\u0041)", R"("\u001fA")", u"\u001fA"},
        {R"(\ud83d\ude00)", "\"\xF0\x9F\x98\x80\"", u"😀"},
        {R"(\uD83D)", R"("\ud83d")", nullptr},
        {R"(\ude00\ud83d)", R"("\ude00\ud83d")", nullptr},
        {R"(a\"b\\c\n)", R"("a\"b\\c\n")", u"a\"b\\c\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        QByteArray out;
        JsonStringCodec::appendStringified(out, c.raw);
        EXPECT_EQ(out, QByteArray(c.stringified));
        if (c.value) {
            EXPECT_EQ(JsonStringCodec::decode(c.raw), QString::fromUtf16(c.value));
        }
    }
    // An unpaired surrogate survives decoding, and is replaced in UTF-8.
    EXPECT_EQ(JsonStringCodec::decode(R"(x\uD83D)"), u"x" + QString(QChar(0xD83D)));
    // UTF-8 cannot hold a lone surrogate, so U+FFFD (EF BF BD) replaces it and lossless turns
    // false. Starting from true shows that decodeUtf8() really clears the flag.
    bool lossless = true;
    EXPECT_EQ(JsonStringCodec::decodeUtf8(R"(x\uD83D)", &lossless), QByteArray("x\xEF\xBF\xBD"));
    EXPECT_FALSE(lossless);
}

} // namespace
} // namespace veldra
