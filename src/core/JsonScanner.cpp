/*
 * Checks JSON text and finds where its strings and values begin and end, without building a tree.
 * The scan helpers take a position and the end of the text, and return the position after the
 * token or null; the JsonScanner methods apply them to m_text and advance m_pos. skipValue()
 * prepares the facts to report and skipNested() walks the value, keeping open containers in m_open
 * instead of recursing. walkJsonArray() is built on these methods, while compactJson() relies on
 * text that was checked before.
 */
#include "core/JsonScanner.h"

#include "core/JsonBytes.h"
#include "core/JsonStringCodec.h"

#include <QByteArray>

#include <array>

namespace veldra {

namespace {

// Bytes that stand for themselves inside a string: printable ASCII except the
// quote and the backslash.
constexpr std::array<bool, 256> kPlainInString = [] {
    // Bytes from 0x80 up stay false, so scanString() stops at them and has the UTF-8 sequence
    // checked.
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
    const uchar lead = p[0];
    const qsizetype left = end - p;
    // Tests the bound before the byte, so a sequence cut off by the end of the text gives 0 and is
    // not read past.
    auto cont = [&](qsizetype i) {
        return i < left && inRange(p[i], 0x80, 0xBF);
    };
    if (inRange(lead, 0xC2, 0xDF))
        return cont(1) ? 2 : 0;
    // E0 80 80 would be an overlong U+0000, hence a second byte from A0. In the same way ED A0 80
    // would be the surrogate U+D800, and F4 90 80 80 would be U+110000.
    if (lead == 0xE0)
        return left > 1 && inRange(p[1], 0xA0, 0xBF) && cont(2) ? 3 : 0;
    if (inRange(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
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

// Checks a string whose opening quote is at p; the position after its
// closing quote, or null. `onlyShortEscapes`, when given, tells whether every
// escape is one that JSON.stringify writes; `anyEscape` is set when the
// string holds an escape.
const char *scanString(const char *p, const char *end, bool *onlyShortEscapes = nullptr,
                       bool *anyEscape = nullptr)
{
    ++p; // the opening quote
    for (;;) {
        // The fast search may stop up to seven bytes before the end, and does nothing on
        // big-endian processors; the table loop below covers what it leaves.
        p = JsonBytes::skipWhileClear(p, end, JsonBytes::escapeOrNonAsciiMask);
        while (p < end && kPlainInString[uchar(*p)])
            ++p;
        if (p == end)
            return nullptr;
        const uchar c = uchar(*p);
        if (c == '"')
            return p + 1;
        if (c == '\\') {
            if (end - p < 2)
                return nullptr;
            if (anyEscape)
                *anyEscape = true;
            switch (p[1]) {
            case '"':
            case '\\':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                p += 2;
                break;
            case '/':
                if (onlyShortEscapes)
                    *onlyShortEscapes = false;
                p += 2;
                break;
            case 'u':
                if (end - p < 6 || !isHexDigit(p[2]) || !isHexDigit(p[3]) || !isHexDigit(p[4])
                    || !isHexDigit(p[5]))
                    return nullptr;
                if (onlyShortEscapes)
                    *onlyShortEscapes = false;
                p += 6;
                break;
            default:
                return nullptr;
            }
            continue;
        }
        if (c < 0x20)
            return nullptr;
        const qsizetype length
            = utf8SequenceLength(reinterpret_cast<const uchar *>(p), reinterpret_cast<const uchar *>(end));
        if (length == 0)
            return nullptr;
        p += length;
    }
}

// Follows the JSON grammar: no leading plus, and at least one digit before the point, after it and
// in the exponent. What follows the number is left to the caller.
const char *scanNumber(const char *p, const char *end)
{
    if (p < end && *p == '-')
        ++p;
    if (p == end || !isDigit(*p))
        return nullptr;
    // A leading zero ends the whole part: "012" stops after the 0, and the caller meets the 1
    // where it expects a separator or the end.
    if (*p == '0') {
        ++p;
    } else {
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        if (p == end || !isDigit(*p))
            return nullptr;
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            return nullptr;
        while (p < end && isDigit(*p))
            ++p;
    }
    return p;
}

const char *scanWord(const char *p, const char *end, QByteArrayView word)
{
    // The length is compared first, so that the view cannot reach past the end.
    if (end - p < word.size() || QByteArrayView(p, word.size()) != word)
        return nullptr;
    return p + word.size();
}

// Whether the raw key (between its quotes) stands for "id".
bool isIdKey(const char *raw, const char *rawEnd)
{
    const qsizetype n = rawEnd - raw;
    if (n == 2)
        return raw[0] == 'i' && raw[1] == 'd';
    if (n < 2 || !QByteArrayView(raw, n).contains('\\'))
        return false;
    return JsonStringCodec::decode(QByteArrayView(raw, n)) == u"id";
}

} // namespace

// Moves m_pos over blanks to the next byte, which take() and readString() then rely on. The '\0'
// returned at the end could also be a byte of the text, so atEnd() compares positions instead.
char JsonScanner::peek()
{
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
        ++m_pos;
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

bool JsonScanner::readString(QByteArrayView *raw, bool *stringified)
{
    if (peek() != '"')
        return false;
    // peek() has left m_pos on the opening quote. For "ab" with its quote at 3, start is 4 and
    // m_pos becomes 7, so the slice has 7 - 1 - 4 = 2 bytes, still with any escapes undecoded.
    const qsizetype start = m_pos + 1;
    if (!skipString(stringified))
        return false;
    *raw = m_text.sliced(start, m_pos - 1 - start);
    return true;
}

// m_pos must be on the opening quote, which is skipped without being checked. On failure neither
// m_pos nor `stringified` changes.
bool JsonScanner::skipString(bool *stringified)
{
    // scanString() can clear this flag but does not set it, so it has to start true.
    bool onlyShortEscapes = true;
    const char *begin = m_text.data();
    const char *after = scanString(begin + m_pos, begin + m_text.size(), &onlyShortEscapes);
    if (!after)
        return false;
    m_pos = after - begin;
    if (stringified)
        *stringified = onlyShortEscapes;
    return true;
}

bool JsonScanner::skipValue(ValueFacts *facts)
{
    // The depth at entry: the value is complete when the stack is back to this size.
    const size_t base = m_open.size();
    peek();
    if (facts) {
        facts->start = m_pos;
        facts->compact = true;
        facts->idIsText = false;
        facts->escapedKeys = false;
        if (facts->valueStarts)
            facts->valueStarts->clear();
    }
    const bool ok = skipNested(base, facts);
    // A failure can leave containers open on the stack; cutting them off gives the next call a
    // correct depth.
    if (!ok)
        m_open.resize(base);
    return ok;
}

// Alternates between two states: a value is expected (outer loop), or a value has just ended and a
// separator or closing bracket must follow (inner loop). The facts are gathered in locals and
// copied out on success.
bool JsonScanner::skipNested(size_t base, ValueFacts *facts)
{
    const char *const begin = m_text.data();
    const char *const end = begin + m_text.size();
    const char *p = begin + m_pos;
    // skipValue() has already passed the blanks before the value, so they do not count against
    // compactness.
    bool compact = true;
    bool idIsText = false;
    bool escapedKeys = false;
    bool memberComing = false; // the value about to be read is a member of the outer object
    bool idComing = false; // ... and its key is "id"
    std::vector<quint32> *valueStarts = facts ? facts->valueStarts : nullptr;
    const char *start = p;
    // Stack size while directly inside the outermost container. Keys read at this depth are the
    // value's own members; those of nested objects are deeper and are not reported.
    const size_t outer = base + 1;
    auto skipBlanks = [&] {
        if (p < end && isBlank(*p)) {
            compact = false;
            do
                ++p;
            while (p < end && isBlank(*p));
        }
    };
    // Reads a key and its colon; notes whether it is the outer object's "id".
    auto readKey = [&] {
        skipBlanks();
        if (p == end || *p != '"')
            return false;
        const char *keyStart = p + 1;
        if (m_open.size() == outer) {
            bool escaped = false;
            p = scanString(p, end, nullptr, &escaped);
            if (!p)
                return false;
            escapedKeys = escapedKeys || escaped;
            memberComing = true;
            idComing = isIdKey(keyStart, p - 1);
        } else {
            p = scanString(p, end);
            if (!p)
                return false;
        }
        skipBlanks();
        if (p == end || *p != ':')
            return false;
        ++p;
        return true;
    };
    auto fail = [&] {
        // p is null when a key's string was malformed; m_pos then stays at the start of the value.
        m_pos = p ? p - begin : m_pos;
        return false;
    };

    for (;;) {
        // A value is expected here.
        skipBlanks();
        if (p == end)
            return fail();
        if (memberComing) {
            // Offsets count from the first byte of the value: {"a":1,"id":"x"} gives 5 and 12.
            if (valueStarts)
                valueStarts->push_back(quint32(p - start));
            if (idComing)
                idIsText = *p == '"';
            memberComing = false;
            idComing = false;
        }
        bool closed = true; // the value just read is complete
        switch (*p) {
        case '{':
            ++p;
            skipBlanks();
            // An empty container is complete at once and is not pushed.
            if (p < end && *p == '}') {
                ++p;
            } else {
                // true stands for an object, false for an array. The push comes before readKey(),
                // which compares the depth to tell whether the key belongs to the outer object.
                m_open.push_back(true);
                if (!readKey())
                    return fail();
                closed = false;
            }
            break;
        case '[':
            ++p;
            skipBlanks();
            if (p < end && *p == ']') {
                ++p;
            } else {
                m_open.push_back(false);
                closed = false;
            }
            break;
        case '"':
            p = scanString(p, end);
            break;
        case 't':
            p = scanWord(p, end, "true");
            break;
        case 'f':
            p = scanWord(p, end, "false");
            break;
        case 'n':
            p = scanWord(p, end, "null");
            break;
        default:
            p = scanNumber(p, end);
            break;
        }
        if (!p)
            return false;
        if (!closed)
            continue;
        // After a complete value: a separator or the end of open containers.
        for (;;) {
            // Tested before any blank is skipped, so m_pos ends right after the value and blanks
            // behind it leave `compact` alone.
            if (m_open.size() == base) {
                m_pos = p - begin;
                if (facts) {
                    facts->compact = compact;
                    facts->idIsText = idIsText;
                    facts->escapedKeys = escapedKeys;
                }
                return true;
            }
            const bool inObject = m_open.back();
            skipBlanks();
            if (p == end)
                return fail();
            // A comma commits to another value, which refuses trailing commas: in [1,] the bracket
            // is then scanned as a number and fails, and in {"a":1,} readKey() finds no quote.
            if (*p == ',') {
                ++p;
                if (inObject && !readKey())
                    return fail();
                break;
            }
            if (*p != (inObject ? '}' : ']'))
                return fail();
            ++p;
            m_open.pop_back();
        }
    }
}

// Elements are handed over as they are checked, so `element` may already have run several times
// when the result is false. The views point into `text` and are valid as long as its bytes are.
bool walkJsonArray(QByteArrayView text, const std::function<void(QByteArrayView)> &element)
{
    JsonScanner scanner(text);
    if (!scanner.take('['))
        return false;
    if (!scanner.take(']')) {
        do {
            JsonScanner::ValueFacts facts;
            if (!scanner.skipValue(&facts))
                return false;
            element(text.sliced(facts.start, scanner.position() - facts.start));
        } while (scanner.take(','));
        if (!scanner.take(']'))
            return false;
    }
    return scanner.atEnd();
}

std::optional<qint64> jsonArrayLength(QByteArrayView text)
{
    qint64 count = 0;
    // The count is dropped when the array turns out malformed: "[1,2" reaches 2 but gives no
    // value.
    if (!walkJsonArray(text, [&count](QByteArrayView) { ++count; }))
        return std::nullopt;
    return count;
}

// Drops the blanks outside strings: { "a b" : 1 } becomes {"a b":1}. Nothing is validated here.
QByteArray compactJson(QByteArrayView checked)
{
    QByteArray out;
    out.reserve(checked.size());
    const char *p = checked.data();
    const char *const end = p + checked.size();
    while (p < end) {
        if (*p == '"') {
            // Strings are copied whole; their quotes are never escaped ones.
            const char *after = scanString(p, end);
            // A string that cannot be scanned is copied as it stands up to the end, which also
            // ends the loop.
            if (!after)
                after = end;
            out.append(p, after - p);
            p = after;
        } else {
            if (!isBlank(*p))
                out.append(*p);
            ++p;
        }
    }
    return out;
}

} // namespace veldra
