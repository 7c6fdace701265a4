/*
 * Walks JSON text in place, checking its grammar and the UTF-8 inside its strings without building
 * any value. The methods share one text and one position: peek skips blanks and shows the next
 * byte, take consumes an expected one, and the skip methods move past a whole string, number, word
 * or value. Open containers are kept as flags in m_open instead of in recursive calls. A failure
 * can leave the position in the middle of a token, so scanning stops there, as jsonArrayLength
 * does by returning nullopt.
 */
#include "reports/JsonScanner.h"

#include "reports/JsonBytes.h"

#include <array>

namespace veldra {

namespace {

// Bytes that stand for themselves inside a string: printable ASCII except the
// quote and the backslash.
constexpr std::array<bool, 256> kPlainInString = [] {
    // Entries from 0x80 up stay false, so the loop that uses the table stops at a multi-byte
    // sequence and leaves it to utf8SequenceLength.
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}();

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool inRange(uchar c, uchar low, uchar high)
{
    return c >= low && c <= high;
}

// Length of the well-formed UTF-8 sequence starting at p (lead byte 0x80 or
// above), or 0 (Unicode table 3-7: no overlong forms, no surrogates, nothing
// above U+10FFFF).
qsizetype utf8SequenceLength(const uchar *p, const uchar *end)
{
    // Reads p[0] without a test: the caller guarantees p < end.
    const uchar lead = p[0];
    const qsizetype left = end - p;
    auto cont = [&](qsizetype i) {
        // The length test comes first, so a sequence cut off by the end of the text gives 0
        // instead of a read past it.
        return i < left && inRange(p[i], 0x80, 0xBF);
    };
    if (inRange(lead, 0xC2, 0xDF))
        return cont(1) ? 2 : 0;
    if (lead == 0xE0)
        return left > 1 && inRange(p[1], 0xA0, 0xBF) && cont(2) ? 3 : 0;
    if (inRange(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    // ED A0 80 would encode the surrogate U+D800; capping the second byte at 0x9F refuses it.
    if (lead == 0xED)
        return left > 1 && inRange(p[1], 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (lead == 0xF0)
        return left > 1 && inRange(p[1], 0x90, 0xBF) && cont(2) && cont(3) ? 4 : 0;
    if (inRange(lead, 0xF1, 0xF3))
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (lead == 0xF4)
        return left > 1 && inRange(p[1], 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

} // namespace

char JsonScanner::peek()
{
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
        ++m_pos;
    // The '\0' of the end looks the same as a NUL byte in the text, so atEnd compares positions
    // instead of testing this result.
    return m_pos < m_text.size() ? m_text[m_pos] : '\0';
}

bool JsonScanner::take(char expected)
{
    if (peek() != expected)
        return false;
    ++m_pos;
    return true;
}

bool JsonScanner::atEnd()
{
    peek();
    return m_pos == m_text.size();
}

// On success, raw views the bytes between the quotes, escapes still undecoded, inside the scanned
// text; it is valid only as long as that text. On failure it is left untouched.
bool JsonScanner::readString(QByteArrayView *raw, bool *stringified)
{
    if (peek() != '"')
        return false;
    // With "ab" at position 0, start is 1 and skipString leaves m_pos at 4, so the view has 4 - 1
    // - 1 = 2 bytes.
    const qsizetype start = m_pos + 1;
    if (!skipString(stringified))
        return false;
    *raw = m_text.sliced(start, m_pos - 1 - start);
    return true;
}

// Expects m_pos on the opening quote, which the callers ensure with peek. The position and the
// flag are written only when the closing quote is found.
bool JsonScanner::skipString(bool *stringified)
{
    bool onlyShortEscapes = true;
    const auto *begin = reinterpret_cast<const uchar *>(m_text.data());
    const uchar *end = begin + m_text.size();
    const uchar *p = begin + m_pos + 1; // after the opening quote
    for (;;) {
        p = reinterpret_cast<const uchar *>(JsonBytes::skipWhileClear(reinterpret_cast<const char *>(p),
                                                                      reinterpret_cast<const char *>(end),
                                                                      JsonBytes::escapeOrNonAsciiMask));
        // Finishes byte by byte what the block skip left, so p stops exactly on a quote, a
        // backslash, a control byte, a non-ASCII byte or the end.
        while (p < end && kPlainInString[*p])
            ++p;
        if (p == end)
            return false;
        const uchar c = *p;
        if (c == '"') {
            m_pos = p + 1 - begin;
            if (stringified)
                *stringified = onlyShortEscapes;
            return true;
        }
        if (c == '\\') {
            if (end - p < 2)
                return false;
            switch (p[1]) {
            // Valid JSON, but the flag falls for the same two escapes that
            // JsonStringCodec::isStringifiedForm rejects.
            case '/':
                onlyShortEscapes = false;
                p += 2;
                break;
            case '"':
            case '\\':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                break;
            case 'u':
                if (end - p < 6 || !isHexDigit(char(p[2])) || !isHexDigit(char(p[3]))
                    || !isHexDigit(char(p[4])) || !isHexDigit(char(p[5])))
                    return false;
                onlyShortEscapes = false;
                p += 6;
                break;
            default:
                return false;
            }
            continue;
        }
        if (c < 0x20)
            return false;
        const qsizetype length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
}

bool JsonScanner::skipNumber()
{
    const qsizetype n = m_text.size();
    if (m_pos < n && m_text[m_pos] == '-')
        ++m_pos;
    if (m_pos >= n || !isDigit(m_text[m_pos]))
        return false;
    // Nothing more is read after a leading zero: 012 stops before the 1, which the caller then
    // refuses because it expects a separator.
    if (m_text[m_pos] == '0') {
        ++m_pos;
    } else {
        while (m_pos < n && isDigit(m_text[m_pos]))
            ++m_pos;
    }
    if (m_pos < n && m_text[m_pos] == '.') {
        ++m_pos;
        if (m_pos >= n || !isDigit(m_text[m_pos]))
            return false;
        while (m_pos < n && isDigit(m_text[m_pos]))
            ++m_pos;
    }
    if (m_pos < n && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
        ++m_pos;
        if (m_pos < n && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
            ++m_pos;
        if (m_pos >= n || !isDigit(m_text[m_pos]))
            return false;
        while (m_pos < n && isDigit(m_text[m_pos]))
            ++m_pos;
    }
    return true;
}

bool JsonScanner::skipWord(QByteArrayView word)
{
    if (!m_text.sliced(m_pos).startsWith(word))
        return false;
    m_pos += word.size();
    return true;
}

bool JsonScanner::skipKeyAndColon()
{
    // peek has to run first: it moves past blanks to the quote where skipString must start.
    return peek() == '"' && skipString() && take(':');
}

bool JsonScanner::skipValue()
{
    // Entries below base were there before this call. A failed scan can leave its own flags above
    // them, so they are cut off; a successful one has already popped them.
    const size_t base = m_open.size();
    const bool ok = skipNested(base);
    if (!ok)
        m_open.resize(base);
    return ok;
}

// Depth costs one flag per open container, not a stack frame. In [1,{"a":[]}] the array pushes
// false, the object pushes true, the empty array closes at once, then } and ] pop back to base.
bool JsonScanner::skipNested(size_t base)
{
    for (;;) {
        // A value is expected here.
        bool closed = false; // the value just read is complete
        switch (peek()) {
        case '{':
            ++m_pos;
            if (peek() == '}') {
                ++m_pos;
                closed = true;
            } else {
                m_open.push_back(true);
                if (!skipKeyAndColon())
                    return false;
            }
            break;
        case '[':
            ++m_pos;
            if (peek() == ']') {
                ++m_pos;
                closed = true;
            } else {
                m_open.push_back(false);
            }
            break;
        case '"':
            if (!skipString())
                return false;
            closed = true;
            break;
        case 't':
            if (!skipWord("true"))
                return false;
            closed = true;
            break;
        case 'f':
            if (!skipWord("false"))
                return false;
            closed = true;
            break;
        case 'n':
            if (!skipWord("null"))
                return false;
            closed = true;
            break;
        // Anything else must be a number, so the end of the text or the ] of [1,] fails here.
        default:
            if (!skipNumber())
                return false;
            closed = true;
            break;
        }
        if (!closed)
            continue;
        // After a complete value: a separator or the end of open containers.
        for (;;) {
            // Tested before back(), which needs a non-empty stack.
            if (m_open.size() == base)
                return true;
            const bool inObject = m_open.back();
            const char c = peek();
            if (c == ',') {
                ++m_pos;
                // Inside an object a comma must bring another key, so {"a":1,} is refused.
                if (inObject && !skipKeyAndColon())
                    return false;
                break;
            }
            if (c != (inObject ? '}' : ']'))
                return false;
            ++m_pos;
            m_open.pop_back();
        }
    }
}

// Counts top-level elements only: [1,[2,3],{}] gives 3 and [] gives 0.
std::optional<qint64> jsonArrayLength(QByteArrayView text)
{
    JsonScanner scanner(text);
    if (!scanner.take('['))
        return std::nullopt;
    qint64 count = 0;
    if (!scanner.take(']')) {
        do {
            if (!scanner.skipValue())
                return std::nullopt;
            ++count;
        } while (scanner.take(','));
        if (!scanner.take(']'))
            return std::nullopt;
    }
    // Only blanks may follow the closing bracket.
    if (!scanner.atEnd())
        return std::nullopt;
    return count;
}

} // namespace veldra
