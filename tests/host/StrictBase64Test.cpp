/*
 * Runs StrictBase64::decode over three kinds of input: known pairs, text that Qt's own toBase64
 * produces, and malformed text. Accepted input must give back the exact bytes. Refused input must
 * give an exact French message, so a change of wording or of the order of checks in the decoder
 * shows up here.
 */
#include "host/StrictBase64.h"

#include <gtest/gtest.h>

namespace veldra {
namespace {

TEST(StrictBase64Test, DecodesTheStandardVectors)
{
    // The last row covers the two signs that are neither letter nor digit: + is 62 and / is 63, so
    // the 24 bits 111110 111111 111110 111111 regroup as fb ff bf.
    const struct
    {
        const char *encoded;
        const char *decoded;
    } cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vYg==", "foob"},
        {"Zm9vYmE=", "fooba"},
        {"Zm9vYmFy", "foobar"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoded);
        const auto result = StrictBase64::decode(c.encoded);
        // A fatal check, because the next line dereferences the value.
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(*result.value, QByteArray(c.decoded));
    }
}

TEST(StrictBase64Test, RoundTripsEveryByteValueAndLength)
{
    // 770 bytes: the first 256 hold each byte value once and the rest a scattered pattern. 770
    // leaves 2 over a multiple of 3 and 769 leaves 1, so the long lengths end in one and two
    // padding signs, as the short ones do.
    QByteArray data(3 * 256 + 2, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i < 256 ? i : (i * 37 + 11) % 256);
    for (qsizetype length : {qsizetype(1), qsizetype(2), qsizetype(3), data.size() - 1, data.size()}) {
        const QByteArray part = data.left(length);
        const auto result = StrictBase64::decode(part.toBase64());
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(*result.value, part);
    }
}

TEST(StrictBase64Test, RefusesAnythingButCanonicalStandardBase64)
{
    // Positions in the messages count from 1, and the length is judged before the characters:
    // "Zm9v YmFy" is reported for its 9 characters, not for its blank. In "Zh==" the h is 33, or
    // 100001, whose low four bits belong to no byte and must be 0; g, or 100000, passes.
    const struct
    {
        const char *label;
        QByteArray encoded;
        QString error;
    } cases[] = {
        {"missing padding", "Zg", QStringLiteral("longueur de 2 caractères, qui n’est pas un multiple de 4")},
        {"short padding", "Zg=", QStringLiteral("longueur de 3 caractères, qui n’est pas un multiple de 4")},
        {"three padding signs",
         "Z===", QStringLiteral("signe de remplissage « = » avant la fin, à la position 2")},
        {"padding in the middle",
         "Zg==Zg==", QStringLiteral("signe de remplissage « = » avant la fin, à la position 3")},
        {"padding only", "====", QStringLiteral("signe de remplissage « = » avant la fin, à la position 1")},
        {"URL alphabet", "Zm9-", QStringLiteral("caractère « - » non valide à la position 4")},
        {"blank", "Zm9v YmFy", QStringLiteral("longueur de 9 caractères, qui n’est pas un multiple de 4")},
        {"line break", "Zm9v\nYmF", QStringLiteral("caractère octet 0x0a non valide à la position 5")},
        {"non-ASCII", "Zm9\xc3\xa9Zm9", QStringLiteral("caractère octet 0xc3 non valide à la position 4")},
        {"unused bits set", "Zh==", QStringLiteral("bits inutilisés non nuls avant le remplissage")},
        {"unused bits set, one pad", "Zm9=", QStringLiteral("bits inutilisés non nuls avant le remplissage")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = StrictBase64::decode(c.encoded);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
    }
}

} // namespace
} // namespace veldra
