/*
 * Decodes Base64 text in one pass and accepts only its canonical form, without whitespace or
 * missing padding. A table built at compile time maps each byte to its six-bit value or a negative
 * marker. The decoder checks the length, sets the padding aside, then gathers values into bytes;
 * the first fault ends it with a French text and no partial data.
 */
#include "host/StrictBase64.h"

#include <array>

namespace veldra {

namespace {

constexpr qint8 kInvalid = -1;
constexpr qint8 kPadding = -2;

constexpr std::array<qint8, 256> makeTable()
{
    std::array<qint8, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 26; ++i) {
        table[size_t('A' + i)] = qint8(i);
        table[size_t('a' + i)] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        table[size_t('0' + i)] = qint8(52 + i);
    table[size_t('+')] = 62;
    table[size_t('/')] = 63;
    table[size_t('=')] = kPadding;
    return table;
}

constexpr std::array<qint8, 256> kTable = makeTable();

QString describeByte(uchar byte)
{
    if (byte >= 0x21 && byte < 0x7f)
        return u"« " + QString(QLatin1Char(char(byte))) + u" »";
    return QStringLiteral("octet 0x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
}

} // namespace

HostResult<QByteArray> StrictBase64::decode(QByteArrayView text)
{
    using Result = HostResult<QByteArray>;
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return Result::failure(
            QStringLiteral("longueur de %1 caractères, qui n’est pas un multiple de 4").arg(size));

    qsizetype padding = 0;
    // A non-empty text has at least four characters here, so size - 2 is in range. A third sign,
    // as in "A===", stays in the data and is refused at position 2.
    if (size > 0 && text[size - 1] == '=')
        padding = (text[size - 2] == '=') ? 2 : 1;

    QByteArray out;
    out.reserve(size / 4 * 3);
    const qsizetype dataEnd = size - padding;
    quint32 group = 0;
    int bits = 0;
    for (qsizetype i = 0; i < dataEnd; ++i) {
        // Unsigned, because a negative char would index before the table.
        const uchar byte = uchar(text[i]);
        const qint8 value = kTable[byte];
        if (value == kPadding)
            return Result::failure(
                QStringLiteral("signe de remplissage « = » avant la fin, à la position %1").arg(i + 1));
        if (value == kInvalid)
            return Result::failure(QStringLiteral("caractère %1 non valide à la position %2")
                                       .arg(describeByte(byte))
                                       .arg(i + 1));
        // Only the low `bits` bits are still pending; older ones shift out harmlessly. "TWE="
        // gives 18 bits: two bytes, "Ma", and two zero bits left over.
        group = (group << 6) | quint32(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((group >> bits) & 0xff));
        }
    }
    // Bits left over by a padded group must be zero, or the text is not the
    // canonical encoding of any data.
    if (bits > 0 && (group & ((1u << bits) - 1)) != 0)
        return Result::failure(QStringLiteral("bits inutilisés non nuls avant le remplissage"));
    return Result::success(std::move(out));
}

} // namespace veldra
