/*
 * Holds a JSON object as one shared, reference-counted piece of memory: a header, a table of its
 * members and the compact text itself. Texts are checked on the way in, so the walking code below
 * reads them without validating again. Look-ups go from the last member to the first, which makes
 * the last of repeated keys count, and values are decoded only when asked for. An edit writes a
 * whole new text and swaps it in, leaving other records that share the old one untouched. An arena
 * packs small records into large blocks, each freed when its last user lets go.
 */
#include "core/Record.h"

#include "core/Decimal.h"
#include "core/JsonBytes.h"
#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/Numbers.h"
#include "core/PageMemory.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace veldra {

// A block of a RecordArena. `live` counts the records placed in it that are
// still in use, plus one while the arena may place more.
struct RecordArena::Block
{
    // With three records placed the count is 4. It falls to 3 when the arena moves on or is
    // destroyed, and the block is freed when the last of the three goes.
    std::atomic<qsizetype> live{1};
    std::size_t bytes = 0;
};

// The shared text of a record: `size` bytes of a checked compact JSON
// object, never changed once made. Before it, so that a look-up reads a line
// or two of memory before the member it finds, comes the table of its
// `count` members: a one-byte hash of each key, then where each value starts
// in the text (16-bit positions; 32-bit ones when the text is 64 KiB or more).
struct RecordData
{
    std::atomic<int> ref; // -1: the shared empty record, never freed
    quint32 size;
    quint32 count;
    quint8 flags;
    RecordArena::Block *block; // the arena block holding it; null when allocated alone
};

namespace {

enum Flag : quint8 {
    Wide = 1, // 32-bit positions
    EscapedKeys = 2, // some key holds an escape: keys are read from the start
    IdText = 4, // the last "id" member is a JSON string
};

constexpr std::size_t kHeader = sizeof(RecordData);
constexpr std::size_t kBlockBytes = 1 << 20;
// Records larger than this are allocated alone rather than in a block (and
// those in blocks always have 16-bit positions).
constexpr std::size_t kLargestInBlock = 32 * 1024;

constexpr std::size_t align(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// The hash bytes can end at an odd offset, so the positions are moved up to a multiple of their
// own size. With a 24-byte header and 3 members they start at 28, not 27.
std::size_t positionsOffset(qsizetype count, bool wide)
{
    return align(kHeader + std::size_t(count), wide ? 4 : 2);
}

std::size_t textOffset(qsizetype count, bool wide)
{
    return positionsOffset(count, wide) + std::size_t(count) * (wide ? 4 : 2);
}

// Rounding to 8 keeps the next record of a block aligned for its header. For {"id":"a1","n":5} and
// a 24-byte header, the positions start at 26, the text at 30, and its 17 bytes end at 47, giving
// 48.
std::size_t bytesFor(std::size_t size, qsizetype count, bool wide)
{
    return align(textOffset(count, wide) + size, 8);
}

const quint8 *hashesOf(const RecordData *d)
{
    return reinterpret_cast<const quint8 *>(d) + kHeader;
}

const char *textOf(const RecordData *d)
{
    return reinterpret_cast<const char *>(d) + textOffset(d->count, d->flags & Wide);
}

qsizetype valueStart(const RecordData *d, qsizetype member)
{
    const char *table = reinterpret_cast<const char *>(d) + positionsOffset(d->count, d->flags & Wide);
    if (d->flags & Wide)
        return reinterpret_cast<const quint32 *>(table)[member];
    return reinterpret_cast<const quint16 *>(table)[member];
}

// The hash of a key's bytes kept in the table.
quint8 keyHash(QByteArrayView key)
{
    // The table and RecordKey must both use this function, or find() would miss members. For "id"
    // the sum goes 2, 167, 5277 (0x149D), which folds to 0x9D ^ 0x14 = 0x89. Equal hashes only
    // pick candidates; the bytes are still compared.
    quint32 h = quint32(key.size());
    for (const char c : key)
        h = h * 31 + uchar(c);
    return quint8(h ^ (h >> 8) ^ (h >> 16));
}

// Places a record in `memory` (bytesFor bytes).
RecordData *place(void *memory, RecordArena::Block *block, QByteArrayView compact, const quint32 *starts,
                  qsizetype count, quint8 flags)
{
    auto *d = static_cast<RecordData *>(memory);
    // The count starts at 1 for the Record that takes the pointer, which therefore does not call
    // retain().
    new (&d->ref) std::atomic<int>(1);
    d->size = quint32(compact.size());
    d->count = quint32(count);
    d->flags = flags;
    d->block = block;
    const bool wide = flags & Wide;
    char *text = reinterpret_cast<char *>(d) + textOffset(count, wide);
    std::memcpy(text, compact.data(), std::size_t(compact.size()));
    char *positions = reinterpret_cast<char *>(d) + positionsOffset(count, wide);
    if (wide) {
        std::memcpy(positions, starts, std::size_t(count) * 4);
    } else {
        auto *narrow = reinterpret_cast<quint16 *>(positions);
        // Nothing is lost here: without the Wide flag the text has at most 65535 bytes, so every
        // position fits in 16 bits.
        for (qsizetype i = 0; i < count; ++i)
            narrow[i] = quint16(starts[i]);
    }
    // Keys with escapes are compared as texts, without the hashes.
    auto *hashes = reinterpret_cast<quint8 *>(d) + kHeader;
    for (qsizetype i = 0; i < count; ++i) {
        if (flags & EscapedKeys) {
            hashes[i] = 0;
            continue;
        }
        // A value is preceded by the closing quote and the colon. In {"id":"a1"} the value starts
        // at 6, so the key ends before 4, and walking back to the opening quote puts its start at
        // 2.
        const qsizetype keyEnd = starts[i] - 2;
        qsizetype keyStart = keyEnd;
        while (text[keyStart - 1] != '"')
            --keyStart;
        hashes[i] = keyHash(QByteArrayView(text + keyStart, keyEnd - keyStart));
    }
    return d;
}

void releaseBlock(RecordArena::Block *block)
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last user. The
    // acquire-release order makes what other threads did with the block happen before it is freed.
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        PageMemory::release(block, block->bytes);
}

void retain(RecordData *d)
{
    // Relaxed order is enough, because the caller already reaches the data through a record that
    // holds a count.
    if (d->ref.load(std::memory_order_relaxed) != -1)
        d->ref.fetch_add(1, std::memory_order_relaxed);
}

void release(RecordData *d)
{
    if (!d || d->ref.load(std::memory_order_relaxed) == -1)
        return;
    if (d->ref.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // A record in a block is not freed on its own: it only lowers the block's count, and its bytes
    // come back with the whole block.
    if (d->block)
        releaseBlock(d->block);
    else
        std::free(d);
}

// --- Walking a checked compact text -------------------------------------

// Past the string whose opening quote is at p.
const char *skipCheckedString(const char *p, const char *end)
{
    // There is no test against the end in the byte loop: the text must have been checked, so that
    // a closing quote is sure to come.
    ++p;
    for (;;) {
        // Skips ahead in whole words while they hold neither a quote nor a backslash; the loop
        // after it finds the exact byte.
        p = JsonBytes::skipWhileClear(p, end, [](quint64 word) {
            return JsonBytes::equalMask(word, '"') | JsonBytes::equalMask(word, '\\');
        });
        while (*p != '"' && *p != '\\')
            ++p;
        if (*p == '"')
            return p + 1;
        p += 2; // an escape: the bytes after "\u" are hexadecimal digits
    }
}

// Past the value starting at p; the text goes on after it (at least the
// closing brace of the record).
const char *skipCheckedValue(const char *p, const char *end)
{
    switch (*p) {
    case '"':
        return skipCheckedString(p, end);
    case '{':
    case '[': {
        int depth = 0;
        do {
            // Strings are skipped whole, so that a brace or bracket inside one does not change the
            // depth. The continue goes to the loop's condition, which holds because a string is
            // only met inside an open container.
            if (*p == '"') {
                p = skipCheckedString(p, end);
                continue;
            }
            if (*p == '{' || *p == '[')
                ++depth;
            else if (*p == '}' || *p == ']')
                --depth;
            ++p;
        } while (depth > 0);
        return p;
    }
    default:
        // A number, true, false or null has no end mark of its own and stops at the next
        // delimiter, which is why some text must follow the value.
        while (*p != ',' && *p != '}' && *p != ']')
            ++p;
        return p;
    }
}

// Where each member's key (its opening quote) and value start in a checked
// compact object, and whether a key holds an escape.
void walkMembers(QByteArrayView compact, std::vector<quint32> &keys, std::vector<quint32> &starts,
                 bool &escapedKeys)
{
    keys.clear();
    starts.clear();
    escapedKeys = false;
    const char *const text = compact.data();
    const char *const end = text + compact.size();
    const char *p = text + 1;
    if (*p == '}')
        return;
    // For {"id":"a1","n":5} this gives keys 1 and 11 and starts 6 and 15. Repeated keys are all
    // listed, each as a member of its own.
    for (;;) {
        const char *keyStart = p;
        p = skipCheckedString(p, end);
        escapedKeys = escapedKeys || QByteArrayView(keyStart, p - keyStart).contains('\\');
        ++p; // the colon
        keys.push_back(quint32(keyStart - text));
        starts.push_back(quint32(p - text));
        p = skipCheckedValue(p, end);
        if (*p == '}')
            return;
        ++p; // the comma
    }
}

RecordData *makeData(QByteArrayView compact, const quint32 *starts, qsizetype count, quint8 flags)
{
    // The width is decided here from the size, whatever the caller's flags say, because all the
    // offsets are worked out from the Wide flag later.
    const bool wide = compact.size() > 0xFFFF;
    flags = wide ? flags | Wide : flags & ~Wide;
    void *memory = std::malloc(bytesFor(std::size_t(compact.size()), count, wide));
    if (!memory)
        throw std::bad_alloc();
    // The null block tells release() to give this memory back with free(), matching the malloc
    // above.
    return place(memory, nullptr, compact, starts, count, flags);
}

bool isIdKey(QByteArrayView raw)
{
    return raw == "id" || (raw.contains('\\') && JsonStringCodec::decode(raw) == u"id");
}

// A record from a checked compact text whose members are not known yet.
RecordData *makeData(QByteArrayView compact)
{
    // Kept per thread so that loading many records reuses the same buffers. place() copies the
    // positions, so nothing points into them after the call.
    thread_local std::vector<quint32> keys;
    thread_local std::vector<quint32> starts;
    bool escapedKeys = false;
    walkMembers(compact, keys, starts, escapedKeys);
    quint8 flags = escapedKeys ? EscapedKeys : 0;
    // The last "id" member counts.
    for (qsizetype i = qsizetype(starts.size()) - 1; i >= 0; --i) {
        const qsizetype keyStart = keys[std::size_t(i)] + 1;
        const qsizetype keyEnd = starts[std::size_t(i)] - 2;
        if (isIdKey(compact.sliced(keyStart, keyEnd - keyStart))) {
            if (compact[starts[std::size_t(i)]] == '"')
                flags |= IdText;
            // Stops at the last "id" even when it is not text: {"id":"a","id":3} does not get the
            // flag.
            break;
        }
    }
    return makeData(compact, starts.data(), qsizetype(starts.size()), flags);
}

RecordData *sharedEmpty()
{
    // Made on first use, once even with several threads. The count of -1 makes retain() and
    // release() leave it alone, so empty records cost no allocation and no shared counting.
    static RecordData *const empty = [] {
        RecordData *d = makeData("{}", nullptr, 0, 0);
        d->ref.store(-1);
        return d;
    }();
    return empty;
}

// --- Keys ------------------------------------------------------------------

// The UTF-8 of a name, with an unpaired surrogate as U+FFFD like the stored
// keys are decoded (toUtf8() writes '?'), so that a key taken from a record
// finds its member.
QByteArray keyUtf8(const QString &name)
{
    if (!JsonStringCodec::hasUnpairedSurrogate(name))
        return name.toUtf8();
    QByteArray escaped;
    JsonStringCodec::append(escaped, name);
    // append() writes a quoted JSON string, so the quotes are cut off before decoding.
    return JsonStringCodec::decodeUtf8(QByteArrayView(escaped).sliced(1, escaped.size() - 2));
}

QByteArray keyJson(const RecordKey &key)
{
    QByteArray json;
    JsonStringCodec::appendUtf8(json, key.utf8());
    return json;
}

// --- Values ----------------------------------------------------------------

double numberOf(QByteArrayView raw)
{
    double value = 0;
    const char *begin = raw.data();
    const char *end = begin + raw.size();
    // from_chars ignores the locale and needs no terminating zero, so it can read straight from
    // the record's text. When out of range it leaves value alone, hence the work below.
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc::result_out_of_range)
        return value;
    // As JSON.parse reads it: too large is infinite, too small is zero.
    const bool negative = *begin == '-';
    const char *p = negative ? begin + 1 : begin;
    long long exponent = 0;
    const char *e = std::find_if(p, end, [](char c) { return c == 'e' || c == 'E'; });
    if (e != end) {
        long long parsed = 0;
        const char *digits = e + 1 + (e[1] == '+' || e[1] == '-');
        // Stops adding digits once the exponent reaches 100000, far beyond what a double can hold,
        // so that a long exponent cannot overflow.
        for (const char *q = digits; q < end && parsed < 100000; ++q)
            parsed = parsed * 10 + (*q - '0');
        exponent = e[1] == '-' ? -parsed : parsed;
    }
    // Position of the first significant digit relative to the point.
    const char *point = std::find(p, e, '.');
    const char *firstDigit = std::find_if(p, e, [](char c) { return c >= '1' && c <= '9'; });
    // Only the sign of the result matters. 1e400 has its first digit one place before the point,
    // so 400 + 1 = 401 gives infinity; 0.001e-400 gives -400 - 2 = -402, so zero.
    const long long magnitude
        = exponent + (firstDigit < point ? point - firstDigit : -(firstDigit - point - 1));
    const double limit = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -limit : limit;
}

QString stringOf(QByteArrayView raw)
{
    return JsonStringCodec::decode(raw.sliced(1, raw.size() - 2));
}

QJsonValue valueOf(QByteArrayView raw)
{
    // An empty view stands for a member that is not there, since no JSON value has an empty text.
    if (raw.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    switch (raw.front()) {
    case '"':
        return QJsonValue(stringOf(raw));
    case 't':
        return QJsonValue(true);
    case 'f':
        return QJsonValue(false);
    case 'n':
        return QJsonValue(QJsonValue::Null);
    case '{':
        // Nested objects and arrays stay as text in the record and are parsed anew at each call.
        return QJsonValue(QJsonDocument::fromJson(raw.toByteArray()).object());
    case '[':
        return QJsonValue(QJsonDocument::fromJson(raw.toByteArray()).array());
    default:
        return QJsonValue(numberOf(raw));
    }
}

// JSON text of a value, as JSON.stringify writes it; empty for Undefined.
QByteArray jsonOf(const QJsonValue &value)
{
    QByteArray json;
    switch (value.type()) {
    case QJsonValue::Null:
        return QByteArrayLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? numberText(number).toLatin1() : QByteArrayLiteral("null");
    }
    case QJsonValue::String:
        JsonStringCodec::append(json, value.toString());
        return json;
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // The empty text makes replaceMember() remove the member, so inserting an undefined value is a
    // removal.
    case QJsonValue::Undefined:
        break;
    }
    return json;
}

// Whether two raw values stand for the same JSON value.
bool sameValue(QByteArrayView a, QByteArrayView b)
{
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    const char ka = a.front();
    const char kb = b.front();
    if (ka == '"' || kb == '"')
        return ka == kb && stringOf(a) == stringOf(b);
    if (ka == '{' || ka == '[' || kb == '{' || kb == '[')
        return valueOf(a) == valueOf(b);
    const bool numberA = ka == '-' || (ka >= '0' && ka <= '9');
    const bool numberB = kb == '-' || (kb >= '0' && kb <= '9');
    return numberA && numberB && numberOf(a) == numberOf(b);
}

} // namespace

// --- Keys --------------------------------------------------------------------

RecordKey &RecordKey::operator=(const RecordKey &other)
{
    if (this == &other)
        return *this;
    std::memcpy(m_small, other.m_small, sizeof m_small);
    m_large = other.m_large;
    // A short key's m_data points into its own m_small. Copying the pointer would leave this key
    // reading the other one's buffer, so it is set again to the matching storage here.
    m_data = other.m_data == other.m_small ? m_small : m_large.constData();
    m_size = other.m_size;
    m_hash = other.m_hash;
    m_plain = other.m_plain;
    return *this;
}

void RecordKey::take(QAnyStringView name)
{
    // Copied, so that a key never outlives the text it was made from.
    const auto keep = [this](QByteArrayView bytes) {
        // Short keys stay inside the object, so making one for a look-up needs no allocation.
        if (bytes.size() <= qsizetype(sizeof m_small)) {
            if (!bytes.isEmpty())
                std::memcpy(m_small, bytes.data(), size_t(bytes.size()));
            m_data = m_small;
        } else {
            m_large = bytes.toByteArray();
            m_data = m_large.constData();
        }
        m_size = bytes.size();
    };
    name.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            keep(QByteArrayView(view.data(), view.size()));
        } else {
            constexpr qsizetype kShort = 48;
            bool ascii = true;
            char ascii8[kShort];
            // Short ASCII names are narrowed on the stack. One character from 0x80 up makes the
            // buffer useless, and the name then goes through keyUtf8() instead.
            if (view.size() <= kShort) {
                for (qsizetype i = 0; i < view.size(); ++i) {
                    const auto c = char16_t(view[i].unicode());
                    ascii = ascii && c < 0x80;
                    ascii8[i] = char(c);
                }
            } else {
                ascii = false;
            }
            if (ascii)
                keep(QByteArrayView(ascii8, view.size()));
            else
                keep(keyUtf8(view.toString()));
        }
    });
    // These are the characters JSON must escape inside a string. A key without them can be
    // compared with raw bytes by find(). This and the hash read the bytes stored by keep(), so
    // they come after it.
    for (const char c : utf8())
        m_plain = m_plain && uchar(c) >= 0x20 && c != '"' && c != '\\';
    m_hash = keyHash(utf8());
}

// --- Arena -------------------------------------------------------------------

RecordArena::~RecordArena()
{
    // Gives up only the arena's own hold: records still in use keep the block alive after the
    // arena is gone.
    if (m_block)
        releaseBlock(m_block);
}

void *RecordArena::allocate(std::size_t bytes, Block **block)
{
    constexpr std::size_t kStart = align(sizeof(Block), 8);
    // The end of a full block stays unused. The request must fit a new block, which holds because
    // fromChecked() only sends texts of up to 32 KiB here. m_block and m_used are plain members,
    // so one arena must not be used by two threads at once.
    if (!m_block || m_used + bytes > m_block->bytes) {
        if (m_block)
            releaseBlock(m_block);
        // Cleared before allocating: if that throws, the destructor must not release the old block
        // a second time.
        m_block = nullptr;
        void *memory = PageMemory::allocate(kBlockBytes);
        if (!memory)
            throw std::bad_alloc();
        m_block = new (memory) Block;
        m_block->bytes = kBlockBytes;
        m_used = kStart;
    }
    void *at = reinterpret_cast<char *>(m_block) + m_used;
    m_used += bytes;
    // Counts the new record, whose release() takes this hold away again. The arena's own hold
    // keeps the block alive meanwhile, so relaxed order is enough.
    m_block->live.fetch_add(1, std::memory_order_relaxed);
    *block = m_block;
    return at;
}

// --- Record ------------------------------------------------------------------

Record::Record() noexcept
    : d(sharedEmpty())
{ }

Record::Record(std::initializer_list<std::pair<QString, QJsonValue>> members)
    : d(sharedEmpty())
{
    // Goes through insert(), so a repeated key keeps its first place with the last value.
    for (const auto &[key, value] : members)
        insert(key, value);
}

Record::Record(const Record &other) noexcept
    : d(other.d)
{
    retain(d);
}

// The moved-from record becomes the shared empty one, so it can still be read and changed.
Record::Record(Record &&other) noexcept
    : d(std::exchange(other.d, sharedEmpty()))
{ }

Record &Record::operator=(const Record &other) noexcept
{
    // Records that already share a text, self-assignment included, need no counting.
    if (d != other.d) {
        retain(other.d);
        release(d);
        d = other.d;
    }
    return *this;
}

Record::~Record()
{
    release(d);
}

std::optional<Record> Record::fromJson(QByteArrayView utf8)
{
    JsonScanner scanner(utf8);
    if (scanner.peek() != '{')
        return std::nullopt;
    JsonScanner::ValueFacts facts;
    // Checks the whole value before anything is stored, which is what lets the walking functions
    // do without bounds tests. Broken JSON, a value that is not an object, or text after the
    // object all give no record.
    if (!scanner.skipValue(&facts))
        return std::nullopt;
    // The object ends here; atEnd() moves past the blanks after it.
    const QByteArrayView text = utf8.sliced(facts.start, scanner.position() - facts.start);
    if (!scanner.atEnd())
        return std::nullopt;
    if (facts.compact)
        return Record(makeData(text));
    // Blanks must go first: the table and the look-ups count on a key's closing quote standing
    // exactly two bytes before its value.
    return Record(makeData(compactJson(text)));
}

Record Record::fromChecked(const Checked &checked, RecordArena *arena)
{
    // The positions and facts are taken as the caller gives them, with no second walk, so they
    // must belong to this very text.
    const quint8 flags = (checked.escapedKeys ? EscapedKeys : 0) | (checked.idIsText ? IdText : 0);
    const std::size_t size = std::size_t(checked.compact.size());
    if (!arena || size > kLargestInBlock)
        return Record(makeData(checked.compact, checked.valueStarts, checked.count, flags));
    RecordArena::Block *block = nullptr;
    // Texts allowed in a block are at most 32 KiB, so narrow positions are right and the Wide flag
    // stays unset.
    void *memory = arena->allocate(bytesFor(size, checked.count, false), &block);
    return Record(place(memory, block, checked.compact, checked.valueStarts, checked.count, flags));
}

Record Record::fromJsonObject(const QJsonObject &object)
{
    return Record(object);
}

Record::Record(const QJsonObject &object)
    : d(makeData(QJsonDocument(object).toJson(QJsonDocument::Compact)))
{ }

QJsonObject Record::toJsonObject() const
{
    QJsonObject object;
    // Members come in text order, so the last of repeated keys overwrites the others, the same one
    // that value() finds.
    for (auto it = begin(); it != end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArrayView Record::json() const
{
    // The view points into the shared text. It must not be used after this record is changed or
    // destroyed, unless another record still holds the same text.
    return QByteArrayView(textOf(d), d->size);
}

QByteArrayView Record::rawValueAt(qsizetype member) const
{
    const char *text = textOf(d);
    const qsizetype start = valueStart(d, member);
    // The last value ends just before the closing brace, so it needs no walk; for the others the
    // end is found by skipping the value.
    const qsizetype stop = member + 1 == qsizetype(d->count)
        ? d->size - 1
        : skipCheckedValue(text + start, text + d->size) - text;
    return QByteArrayView(text + start, stop - start);
}

QByteArrayView Record::rawKeyAt(qsizetype member) const
{
    const char *text = textOf(d);
    if (!(d->flags & EscapedKeys)) {
        // No key holds a quote: the key's opening quote is the last one before it.
        const qsizetype keyEnd = valueStart(d, member) - 2;
        qsizetype keyStart = keyEnd;
        while (text[keyStart - 1] != '"')
            --keyStart;
        return QByteArrayView(text + keyStart, keyEnd - keyStart);
    }
    // Keys may hold escaped quotes: they are read from the start.
    const char *end = text + d->size;
    const char *p = text + 1;
    for (qsizetype i = 0;; ++i) {
        const char *keyOpen = p;
        p = skipCheckedString(p, end);
        if (i == member)
            return QByteArrayView(keyOpen + 1, p - 1 - (keyOpen + 1));
        // After the key p is at the colon: one step on is the value, and one step past the value's
        // end skips the comma. The member must exist, as nothing else ends this loop.
        p = skipCheckedValue(p + 1, end) + 1;
    }
}

qsizetype Record::find(const RecordKey &key) const
{
    const qsizetype count = d->count;
    if (count == 0)
        return -1;
    const QByteArrayView bytes = key.utf8();
    if (key.plain() && !(d->flags & EscapedKeys)) {
        // A key's raw bytes end two bytes before its value; without escapes
        // they are the key's UTF-8, preceded by the opening quote. Only the
        // keys of the same hash are read.
        const quint8 hash = key.hash();
        const quint8 *hashes = hashesOf(d);
        const char *text = textOf(d);
        const qsizetype length = bytes.size();
        // Going backwards makes the last of repeated keys win, as in JSON.parse.
        for (qsizetype i = count - 1; i >= 0; --i) {
            if (hashes[i] != hash)
                continue;
            const qsizetype keyStart = valueStart(d, i) - 2 - length;
            // The opening quote must stand right before the key, so looking for "d" does not match
            // the end of "id". The first test rejects a key too long to fit before the value,
            // whose start would fall outside the text.
            if (keyStart >= 2 && text[keyStart - 1] == '"'
                && std::equal(bytes.begin(), bytes.end(), text + keyStart))
                return i;
        }
        return -1;
    }
    // Keys compared as texts.
    for (qsizetype i = count - 1; i >= 0; --i) {
        const QByteArrayView raw = rawKeyAt(i);
        // The key is held decoded, so a raw key with escapes has to be decoded before it can
        // match.
        if (raw == bytes || (raw.contains('\\') && JsonStringCodec::decodeUtf8(raw) == bytes))
            return i;
    }
    return -1;
}

QByteArrayView Record::rawValue(const RecordKey &key) const
{
    const qsizetype i = find(key);
    return i < 0 ? QByteArrayView() : rawValueAt(i);
}

std::optional<QByteArrayView> Record::rawText(const RecordKey &key) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw.isEmpty() || raw.front() != '"')
        return std::nullopt;
    // Only the quotes are removed: escapes are still in place, so callers decode the text or test
    // for a backslash first.
    return raw.sliced(1, raw.size() - 2);
}

qsizetype Record::size() const
{
    // The table counts repeated keys separately, so with two members or more the distinct keys
    // have to be counted.
    if (d->count <= 1)
        return d->count;
    return keys().size();
}

bool Record::isEmpty() const
{
    return d->count == 0;
}

bool Record::contains(const RecordKey &key) const
{
    return find(key) >= 0;
}

QStringList Record::keys() const
{
    QStringList result;
    for (auto it = begin(); it != end(); ++it) {
        QString key = it.key();
        if (!result.contains(key))
            result.append(std::move(key));
    }
    return result;
}

QJsonValue Record::value(const RecordKey &key) const
{
    return valueOf(rawValue(key));
}

QString Record::text(const RecordKey &key) const
{
    const std::optional<QByteArrayView> raw = rawText(key);
    // A missing member and one that is not text both give a null string; isText() tells them from
    // an empty text.
    return raw ? JsonStringCodec::decode(*raw) : QString();
}

bool Record::isText(const RecordKey &key) const
{
    return rawText(key).has_value();
}

bool Record::hasText(const RecordKey &key) const
{
    const std::optional<QByteArrayView> raw = rawText(key);
    return raw && !raw->isEmpty();
}

bool Record::textEquals(const RecordKey &key, QStringView expected) const
{
    const std::optional<QByteArrayView> raw = rawText(key);
    if (!raw)
        return false;
    // Without escapes the stored bytes are the text's UTF-8 and are compared directly, with no
    // string made.
    if (!raw->contains('\\'))
        return QAnyStringView::equal(QUtf8StringView(*raw), expected);
    return JsonStringCodec::decode(*raw) == expected;
}

std::optional<double> Record::number(const RecordKey &key) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw.isEmpty())
        return std::nullopt;
    // The first character is enough to know a number in checked JSON. A quoted "12" is text and
    // gives no value.
    const char c = raw.front();
    if (c != '-' && (c < '0' || c > '9'))
        return std::nullopt;
    return numberOf(raw);
}

std::optional<bool> Record::flag(const RecordKey &key) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw == "true")
        return true;
    if (raw == "false")
        return false;
    return std::nullopt;
}

bool Record::hasTextId() const
{
    // Worked out once when the data was made. An empty string counts as a text id here, unlike in
    // hasText().
    return d->flags & IdText;
}

void Record::replaceMember(const RecordKey &key, QByteArrayView json)
{
    const qsizetype last = find(key);
    QByteArray text;
    if (last < 0) {
        if (json.isEmpty())
            return;
        const QByteArray keyText = keyJson(key);
        text.reserve(d->size + keyText.size() + json.size() + 2);
        // Everything but the closing brace is copied, then the member is added: {"id":"a1"} with n
        // set to 5 becomes {"id":"a1","n":5}.
        text.append(textOf(d), d->size - 1);
        if (d->count > 0)
            text.append(',');
        text.append(keyText);
        text.append(':');
        text.append(json);
        text.append('}');
    } else {
        // The member keeps the place of its first appearance; later ones go.
        const QByteArrayView wanted = rawKeyAt(last);
        const QString wantedText = d->flags & EscapedKeys ? JsonStringCodec::decode(wanted) : QString();
        text.reserve(d->size + json.size() + 1);
        text.append('{');
        bool placed = false;
        for (qsizetype i = 0; i < qsizetype(d->count); ++i) {
            const QByteArrayView raw = rawKeyAt(i);
            const bool same = i == last || raw == wanted
                || ((d->flags & EscapedKeys) && JsonStringCodec::decode(raw) == wantedText);
            // Setting a to 9 in {"a":1,"b":2,"a":3} gives {"a":9,"b":2}: the first a takes the new
            // value and the later one is dropped. An empty json drops them all.
            if (same && (placed || json.isEmpty()))
                continue;
            // Tests what has been written rather than the index, since the first members may have
            // been dropped.
            if (text.size() > 1)
                text.append(',');
            const char *keyOpen = raw.data() - 1;
            if (same) {
                // Copies the key as it was spelled, escapes included, together with its quotes and
                // colon.
                text.append(keyOpen, textOf(d) + valueStart(d, i) - keyOpen);
                text.append(json);
                placed = true;
            } else {
                const QByteArrayView value = rawValueAt(i);
                text.append(keyOpen, value.data() + value.size() - keyOpen);
            }
        }
        text.append('}');
    }
    // The new data is complete before the old is released, because json may be a view into the old
    // text. If the allocation throws, the record keeps its former contents.
    RecordData *next = makeData(text);
    release(d);
    d = next;
}

void Record::insert(const RecordKey &key, const QJsonValue &value)
{
    replaceMember(key, jsonOf(value));
}

void Record::insert(const RecordKey &key, QStringView text)
{
    QByteArray json;
    JsonStringCodec::append(json, text);
    replaceMember(key, json);
}

void Record::insertNumber(const RecordKey &key, double number)
{
    // JSON has no infinity or NaN, so these are stored as null and number() then finds no value.
    replaceMember(key, std::isfinite(number) ? numberText(number).toLatin1() : QByteArrayLiteral("null"));
}

void Record::insert(const RecordKey &key, const Decimal &number)
{
    replaceMember(key, number.jsonText());
}

void Record::insertFlag(const RecordKey &key, bool flag)
{
    replaceMember(key, flag ? QByteArrayView("true") : QByteArrayView("false"));
}

void Record::remove(const RecordKey &key)
{
    if (find(key) >= 0)
        replaceMember(key, QByteArrayView());
}

void Record::merge(const Record &other)
{
    // Keys already here keep their place and take the other's value, and new ones go to the end.
    // Each step rewrites the whole text, so the cost grows with the number of members times the
    // size.
    for (auto it = other.begin(); it != other.end(); ++it)
        replaceMember(it.key(), it.rawValue());
}

bool Record::sameText(const Record &other) const
{
    return d == other.d || json() == other.json();
}

bool Record::operator==(const Record &other) const
{
    if (sameText(other))
        return true;
    const QStringList ownKeys = keys();
    // Both counts are of distinct keys, so with equal counts, finding each own key in the other
    // record is enough. Order does not matter: {"a":1,"b":2} equals {"b":2,"a":1.0}.
    if (ownKeys.size() != other.size())
        return false;
    for (const QString &key : ownKeys) {
        const QByteArrayView theirs = other.rawValue(key);
        if (theirs.isEmpty() || !sameValue(rawValue(key), theirs))
            return false;
    }
    return true;
}

// --- Iteration -------------------------------------------------------------

Record::const_iterator Record::end() const
{
    // Counts the members in the text, so iteration meets repeated keys each time they appear,
    // unlike keys().
    return const_iterator(this, qsizetype(d->count));
}

QString Record::const_iterator::key() const
{
    return JsonStringCodec::decode(m_record->rawKeyAt(m_index));
}

QByteArrayView Record::const_iterator::rawValue() const
{
    return m_record->rawValueAt(m_index);
}

QJsonValue Record::const_iterator::value() const
{
    return valueOf(rawValue());
}

} // namespace veldra
