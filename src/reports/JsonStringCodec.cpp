/*
 * Writes texts as JSON string literals and decodes them back. The functions that take a raw string
 * expect the bytes between the quotes of a string whose escapes were already checked, since they
 * read past a backslash without testing the length. appendUtf8 and append write from UTF-8 and
 * UTF-16; decodeUtf8 and decode go the other way. appendStringified joins both directions, copying
 * a string that already has the written form and rewriting the others. Unpaired surrogates can be
 * carried only by the UTF-16 path.
 */
#include "reports/JsonStringCodec.h"

#include <array>

namespace veldra::JsonStringCodec {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes written as they are: everything from U+0020 except '"' and '\'.
// Bytes of multi-byte UTF-8 sequences are all 0x80 or above.
constexpr std::array<bool, 256> kVerbatim = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x100; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}();

void appendUnicodeEscape(QByteArray &out, char16_t unit)
{
    const char escape[6] = {'\\',
                            'u',
                            kHex[(unit >> 12) & 0xF],
                            kHex[(unit >> 8) & 0xF],
                            kHex[(unit >> 4) & 0xF],
                            kHex[unit & 0xF]};
    out.append(escape, 6);
}

// Escape of a character below U+0080 that is not written as itself.
void appendEscapedAscii(QByteArray &out, char16_t c)
{
    switch (c) {
    case '"':
        out.append("\\\"", 2);
        break;
    case '\\':
        out.append("\\\\", 2);
        break;
    case '\b':
        out.append("\\b", 2);
        break;
    case '\t':
        out.append("\\t", 2);
        break;
    case '\n':
        out.append("\\n", 2);
        break;
    case '\f':
        out.append("\\f", 2);
        break;
    case '\r':
        out.append("\\r", 2);
        break;
    default:
        appendUnicodeEscape(out, c);
        break;
    }
}

// U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29. Surrogates must be handled
// before the call, because they would come out as three bytes that are not valid UTF-8.
void appendUtf8Of(QByteArray &out, char32_t cp)
{
    char bytes[4];
    qsizetype n = 0;
    if (cp < 0x80) {
        bytes[n++] = char(cp);
    } else if (cp < 0x800) {
        bytes[n++] = char(0xC0 | (cp >> 6));
        bytes[n++] = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        bytes[n++] = char(0xE0 | (cp >> 12));
        bytes[n++] = char(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = char(0x80 | (cp & 0x3F));
    } else {
        bytes[n++] = char(0xF0 | (cp >> 18));
        bytes[n++] = char(0x80 | ((cp >> 12) & 0x3F));
        bytes[n++] = char(0x80 | ((cp >> 6) & 0x3F));
        bytes[n++] = char(0x80 | (cp & 0x3F));
    }
    out.append(bytes, n);
}

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

char16_t hexUnit(const char *p)
{
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        // Digits sort below letters in ASCII, and | 0x20 turns 'A' into 'a', so both cases give
        // 10. The characters are not checked here.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        unit = char16_t((unit << 4) | digit);
    }
    return unit;
}

char16_t simpleEscape(char c)
{
    switch (c) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return char16_t(c); // '"', '\' and '/'
    }
}

// Walks a raw string: runs of bytes that stand for themselves go to `run`,
// each escape to `unit` as one UTF-16 code unit.
template <class Run, class Unit> void walkRaw(QByteArrayView raw, Run run, Unit unit)
{
    const char *p = raw.data();
    const char *end = p + raw.size();
    while (p < end) {
        const char *start = p;
        while (p < end && *p != '\\')
            ++p;
        if (p > start)
            run(QByteArrayView(start, p - start));
        if (p == end)
            break;
        // p[1] and the four digits are read without a length test, relying on complete escapes.
        if (p[1] == 'u') {
            unit(hexUnit(p + 2));
            p += 6;
        } else {
            unit(simpleEscape(p[1]));
            p += 2;
        }
    }
}

} // namespace

bool hasUnpairedSurrogate(QStringView text)
{
    // Most texts have no surrogate at all: a loop without early exit lets the
    // compiler vectorise that first look.
    bool any = false;
    for (const QChar c : text)
        any |= (c.unicode() & 0xF800) == 0xD800;
    if (!any)
        return false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (isHigh(u)) {
            if (i + 1 < n && isLow(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return true;
        }
        // The low half of a valid pair was skipped above, so one met here stands alone.
        if (isLow(u))
            return true;
    }
    return false;
}

void appendUtf8(QByteArray &out, QByteArrayView utf8)
{
    out.append('"');
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end) {
        const char *start = p;
        while (p < end && kVerbatim[uchar(*p)])
            ++p;
        if (p > start)
            out.append(start, p - start);
        if (p == end)
            break;
        // Only control characters, the quote and the backslash reach this line, so the byte is one
        // whole character.
        appendEscapedAscii(out, char16_t(uchar(*p)));
        ++p;
    }
    out.append('"');
}

void append(QByteArray &out, QStringView text)
{
    out.append('"');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (kVerbatim[u])
                out.append(char(u));
            else
                appendEscapedAscii(out, u);
        } else if (isHigh(u) && i + 1 < n && isLow(text[i + 1].unicode())) {
            const char16_t low = text[i + 1].unicode();
            // D83D DCBE gives 0x10000 + (0x3D << 10) + 0xBE = U+1F4BE.
            appendUtf8Of(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            // UTF-8 has no form for a lone surrogate, so it is written as an escape and keeps its
            // value.
            appendUnicodeEscape(out, u);
        } else {
            appendUtf8Of(out, u);
        }
    }
    out.append('"');
}

bool isStringifiedForm(QByteArrayView raw)
{
    const char *p = raw.data();
    const char *end = p + raw.size();
    while ((p = static_cast<const char *>(memchr(p, '\\', end - p)))) {
        if (p[1] == 'u' || p[1] == '/')
            return false;
        // Skips the escaped character too; otherwise an escaped backslash followed by a plain u
        // would pass for a unicode escape.
        p += 2;
    }
    return true;
}

// A high surrogate waits in pendingHigh until the next piece shows whether its low half follows; 0
// can mean none because it is not a surrogate. Each unpaired half becomes U+FFFD and makes
// lossless false.
QByteArray decodeUtf8(QByteArrayView raw, bool *lossless)
{
    QByteArray out;
    out.reserve(raw.size());
    bool clean = true;
    char16_t pendingHigh = 0;
    auto flushHigh = [&] {
        if (pendingHigh) {
            appendUtf8Of(out, 0xFFFD);
            clean = false;
            pendingHigh = 0;
        }
    };
    walkRaw(
        raw,
        [&](QByteArrayView run) {
            // Plain bytes after a high half break the pair, so the replacement goes out before
            // them to keep the order.
            flushHigh();
            out.append(run);
        },
        [&](char16_t u) {
            if (isLow(u) && pendingHigh) {
                appendUtf8Of(out, 0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (u - 0xDC00));
                pendingHigh = 0;
                return;
            }
            flushHigh();
            if (isHigh(u)) {
                pendingHigh = u;
            } else if (isLow(u)) {
                appendUtf8Of(out, 0xFFFD);
                clean = false;
            } else {
                appendUtf8Of(out, u);
            }
        });
    // A high half at the very end has no later piece to flush it.
    flushHigh();
    if (lossless)
        *lossless = clean;
    return out;
}

QString decode(QByteArrayView raw)
{
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    bool lossless = false;
    const QByteArray utf8 = decodeUtf8(raw, &lossless);
    if (lossless)
        return QString::fromUtf8(utf8);
    // Unpaired surrogates survive only in UTF-16.
    QString text;
    // Second walk, in UTF-16: the halves are appended one by one, so pairs join by themselves and
    // lone ones stay.
    text.reserve(raw.size());
    walkRaw(
        raw, [&](QByteArrayView run) { text.append(QString::fromUtf8(run)); },
        [&](char16_t u) { text.append(QChar(u)); });
    return text;
}

void appendStringified(QByteArray &out, QByteArrayView raw)
{
    if (isStringifiedForm(raw)) {
        out.append('"');
        out.append(raw);
        out.append('"');
        return;
    }
    bool lossless = false;
    const QByteArray utf8 = decodeUtf8(raw, &lossless);
    if (lossless)
        appendUtf8(out, utf8);
    else
        append(out, decode(raw));
}

} // namespace veldra::JsonStringCodec
