/*
 * Turns text into JSON string literals and raw JSON strings back into text, in UTF-8 or UTF-16.
 * The decoders share walkRaw, which splits a raw string into plain runs and escapes, and the
 * writers share the small escape helpers. appendStringified joins both directions: it copies the
 * raw bytes when they already have the right form, goes through UTF-8 otherwise, and falls back to
 * UTF-16 only when an unpaired surrogate must be kept. Raw input must have passed JsonScanner,
 * because escapes are read here without bounds checks.
 */
#include "core/JsonStringCodec.h"

#include "core/JsonBytes.h"
#include "core/PageMemory.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Extra bytes a byte takes once escaped.
constexpr std::array<quint8, 256> kEscapeExtra = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 5; // \u00xx
    // These seven get a two-byte escape, so this loop must follow the first one: five of them lie
    // below 0x20 and would otherwise keep 5 instead of 1.
    for (const int c : {'"', '\\', '\b', '\t', '\n', '\f', '\r'})
        table[c] = 1;
    return table;
}();

// Makes room for `more` bytes after the end, growing by half at least, so
// that long documents grow in few steps and without copies.
void reserveMore(QByteArray &out, qsizetype more)
{
    const qsizetype needed = out.size() + more;
    if (needed <= out.capacity())
        return;
    // With a capacity of 1000 and 1001 bytes needed, 1500 are reserved, so a run of small appends
    // does not reallocate each time.
    out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
    PageMemory::prepareForWriting(out.data() + out.size(), size_t(out.capacity() - out.size()));
}

char *writeUnicodeEscape(char *w, char16_t unit)
{
    *w++ = '\\';
    *w++ = 'u';
    *w++ = kHex[(unit >> 12) & 0xF];
    *w++ = kHex[(unit >> 8) & 0xF];
    *w++ = kHex[(unit >> 4) & 0xF];
    *w++ = kHex[unit & 0xF];
    return w;
}

// Takes two bytes for the seven short escapes and six for other values, which is what kEscapeExtra
// plus one says; appendUtf8 sizes its buffer from that table, so the two must change together.
char *writeEscapedAscii(char *w, uchar c)
{
    char letter = 0;
    switch (c) {
    case '"':
        letter = '"';
        break;
    case '\\':
        letter = '\\';
        break;
    case '\b':
        letter = 'b';
        break;
    case '\t':
        letter = 't';
        break;
    case '\n':
        letter = 'n';
        break;
    case '\f':
        letter = 'f';
        break;
    case '\r':
        letter = 'r';
        break;
    default:
        return writeUnicodeEscape(w, c);
    }
    *w++ = '\\';
    *w++ = letter;
    return w;
}

void appendUnicodeEscape(QByteArray &out, char16_t unit)
{
    char escape[6];
    out.append(escape, writeUnicodeEscape(escape, unit) - escape);
}

// Escape of a character below U+0080 that is not written as itself.
void appendEscapedAscii(QByteArray &out, char16_t c)
{
    char escape[6];
    out.append(escape, writeEscapedAscii(escape, uchar(c)) - escape);
}

// Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9. Surrogates are not
// refused, so callers pair or replace them first.
char *writeUtf8(char *w, char32_t cp)
{
    if (cp < 0x80) {
        *w++ = char(cp);
    } else if (cp < 0x800) {
        *w++ = char(0xC0 | (cp >> 6));
        *w++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *w++ = char(0xE0 | (cp >> 12));
        *w++ = char(0x80 | ((cp >> 6) & 0x3F));
        *w++ = char(0x80 | (cp & 0x3F));
    } else {
        *w++ = char(0xF0 | (cp >> 18));
        *w++ = char(0x80 | ((cp >> 12) & 0x3F));
        *w++ = char(0x80 | ((cp >> 6) & 0x3F));
        *w++ = char(0x80 | (cp & 0x3F));
    }
    return w;
}

void appendUtf8Of(QByteArray &out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, writeUtf8(bytes, cp) - bytes);
}

bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Reads four hexadecimal digits already known to be valid. Digits sort below letters in ASCII, and
// OR with 0x20 folds 'A' to 'a', so 'E' gives 0x65 - 0x61 + 10 = 14.
char16_t hexUnit(const char *p)
{
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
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
        p = JsonBytes::skipWhileClear(p, end, [](quint64 word) { return JsonBytes::equalMask(word, '\\'); });
        while (p < end && *p != '\\')
            ++p;
        if (p > start)
            run(QByteArrayView(start, p - start));
        if (p == end)
            break;
        // The byte after a backslash, and four digits after 'u', are read without testing the end;
        // a checked raw string always holds them.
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
    const char16_t *units = text.utf16();
    bool any = false;
    // The mask keeps the top five bits, which are equal for all of U+D800 to U+DFFF, high and low
    // alike.
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= (units[i] & 0xF800) == 0xD800;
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
        if (isLow(u))
            return true;
    }
    return false;
}

void appendUtf8(QByteArray &out, QByteArrayView utf8)
{
    // The exact size first, then one write without growing on the way.
    qsizetype extra = 0;
    for (const char c : utf8)
        extra += kEscapeExtra[uchar(c)];
    const qsizetype start = out.size();
    reserveMore(out, utf8.size() + extra + 2);
    out.resize(start + utf8.size() + extra + 2);
    char *w = out.data() + start;
    *w++ = '"';
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    if (extra == 0) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!utf8.isEmpty())
            std::memcpy(w, p, size_t(utf8.size()));
        w += utf8.size();
    } else {
        while (p < end) {
            const char *run = p;
            p = JsonBytes::skipWhileClear(p, end, JsonBytes::escapeMask);
            while (p < end && kEscapeExtra[uchar(*p)] == 0)
                ++p;
            std::memcpy(w, run, size_t(p - run));
            w += p - run;
            if (p < end)
                w = writeEscapedAscii(w, uchar(*p++));
        }
    }
    *w++ = '"';
    Q_ASSERT(w == out.data() + out.size());
}

void append(QByteArray &out, QStringView text)
{
    reserveMore(out, text.size() * 3 + 2);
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
            // For U+1F600, D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200.
            appendUtf8Of(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (isHigh(u) || isLow(u)) {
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
    for (;;) {
        p = JsonBytes::skipWhileClear(p, end, [](quint64 word) { return JsonBytes::equalMask(word, '\\'); });
        while (p < end && *p != '\\')
            ++p;
        if (p == end)
            return true;
        if (p[1] == 'u' || p[1] == '/')
            return false;
        p += 2;
    }
}

// The raw view must not point into out, which is resized before raw is read.
void decodeUtf8(QByteArrayView raw, QByteArray &out, bool *lossless)
{
    // Every escape is longer than what it stands for: the value fits in the raw size.
    out.resize(raw.size());
    PageMemory::prepareForWriting(out.data(), size_t(out.size()));
    char *const begin = out.data();
    char *w = begin;
    auto put = [&w](char32_t cp) {
        w = writeUtf8(w, cp);
    };
    bool clean = true;
    // 0 means no high surrogate is waiting; a real one is at least 0xD800.
    char16_t pendingHigh = 0;
    auto flushHigh = [&] {
        if (pendingHigh) {
            put(0xFFFD);
            clean = false;
            pendingHigh = 0;
        }
    };
    walkRaw(
        raw,
        [&](QByteArrayView run) {
            flushHigh();
            std::memcpy(w, run.data(), size_t(run.size()));
            w += run.size();
        },
        [&](char16_t u) {
            if (isLow(u) && pendingHigh) {
                put(0x10000 + ((char32_t(pendingHigh) - 0xD800) << 10) + (u - 0xDC00));
                pendingHigh = 0;
                return;
            }
            // A waiting high half that did not meet its low half is replaced before the new unit
            // is handled, so the order of the text is kept.
            flushHigh();
            if (isHigh(u)) {
                pendingHigh = u;
            } else if (isLow(u)) {
                put(0xFFFD);
                clean = false;
            } else {
                put(u);
            }
        });
    flushHigh();
    out.truncate(w - begin);
    // Counts only replacements made here; a U+FFFD the text itself contains leaves it true.
    if (lossless)
        *lossless = clean;
}

QByteArray decodeUtf8(QByteArrayView raw, bool *lossless)
{
    QByteArray out;
    decodeUtf8(raw, out, lossless);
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
    text.reserve(raw.size());
    // Runs are cut only at backslashes, never inside a multi-byte sequence, so each converts on
    // its own; surrogate pairs join again as adjacent units.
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
