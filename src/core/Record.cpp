#include "core/Record.h"

#include "core/JsonBytes.h"
#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace veldra {

// The shared text of a record. `text` holds `size` bytes: a compact JSON
// object, checked before it was put here, never changed afterwards.
struct RecordData
{
    std::atomic<int> ref; // -1: the shared empty record, never freed
    quint32 size;
    quint8 idState; // IdState
    std::atomic<const RecordFields *> fields;
    char text[1];
};

// Positions of the members in a record's text, made the first time a member
// is looked for: for member i, the opening quote of its key and the first
// byte of its value. Its value ends one byte before the next member's key
// (the comma), the last one before the closing brace; keyAt(count) is the
// text's size so that both read alike.
struct RecordFields
{
    quint32 count = 0;
    bool wide = false; // 32-bit positions (texts of 64 KiB and more)
    bool escapedKeys = false; // some key holds an escape and must be decoded to compare

    qsizetype keyAt(qsizetype i) const { return position(i); }
    qsizetype valueAt(qsizetype i) const { return position(count + 1 + i); }

    qsizetype position(qsizetype slot) const
    {
        const auto *table = reinterpret_cast<const char *>(this + 1);
        if (wide)
            return reinterpret_cast<const quint32 *>(table)[slot];
        return reinterpret_cast<const quint16 *>(table)[slot];
    }
    void setPosition(qsizetype slot, qsizetype value)
    {
        auto *table = reinterpret_cast<char *>(this + 1);
        if (wide)
            reinterpret_cast<quint32 *>(table)[slot] = quint32(value);
        else
            reinterpret_cast<quint16 *>(table)[slot] = quint16(value);
    }
};

namespace {

enum IdState : quint8 { IdUnknown, IdText, IdNotText };

constexpr qsizetype kHeader = offsetof(RecordData, text);

RecordData *allocate(qsizetype size)
{
    void *memory = std::malloc(size_t(kHeader + std::max<qsizetype>(size, 1)));
    if (!memory)
        throw std::bad_alloc();
    auto *d = static_cast<RecordData *>(memory);
    new (&d->ref) std::atomic<int>(1);
    d->size = quint32(size);
    d->idState = IdUnknown;
    new (&d->fields) std::atomic<const RecordFields *>(nullptr);
    return d;
}

RecordData *makeData(QByteArrayView compact, IdState idState = IdUnknown)
{
    RecordData *d = allocate(compact.size());
    std::memcpy(d->text, compact.data(), size_t(compact.size()));
    d->idState = idState;
    return d;
}

RecordData *sharedEmpty()
{
    static RecordData *const empty = [] {
        RecordData *d = makeData("{}", IdNotText);
        d->ref.store(-1);
        return d;
    }();
    return empty;
}

void retain(RecordData *d)
{
    if (d->ref.load(std::memory_order_relaxed) != -1)
        d->ref.fetch_add(1, std::memory_order_relaxed);
}

void release(RecordData *d)
{
    if (!d || d->ref.load(std::memory_order_relaxed) == -1)
        return;
    if (d->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::free(const_cast<RecordFields *>(d->fields.load(std::memory_order_acquire)));
        std::free(d);
    }
}

// --- Walking a checked compact text -------------------------------------

// Past the string whose opening quote is at p.
const char *skipCheckedString(const char *p, const char *end)
{
    ++p;
    for (;;) {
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
        while (*p != ',' && *p != '}' && *p != ']')
            ++p;
        return p;
    }
}

const RecordFields *buildFields(const RecordData *d)
{
    const char *const text = d->text;
    const char *const end = text + d->size;
    // Members first counted, to size the table.
    struct Member
    {
        qsizetype key;
        qsizetype value;
    };
    constexpr qsizetype kInline = 64;
    Member inlineMembers[kInline];
    std::unique_ptr<Member[]> heapMembers;
    Member *members = inlineMembers;
    qsizetype capacity = kInline;
    qsizetype count = 0;
    bool escapedKeys = false;
    const char *p = text + 1;
    if (*p != '}') {
        for (;;) {
            const char *keyStart = p;
            p = skipCheckedString(p, end);
            if (!escapedKeys && QByteArrayView(keyStart, p - keyStart).contains('\\'))
                escapedKeys = true;
            ++p; // the colon
            if (count == capacity) {
                auto grown = std::make_unique<Member[]>(size_t(capacity * 2));
                std::copy(members, members + count, grown.get());
                heapMembers = std::move(grown);
                members = heapMembers.get();
                capacity *= 2;
            }
            members[count++] = Member{keyStart - text, p - text};
            p = skipCheckedValue(p, end);
            if (*p == '}')
                break;
            ++p; // the comma
        }
    }
    const bool wide = d->size > 0xFFFF;
    const size_t slotSize = wide ? 4 : 2;
    void *memory = std::malloc(sizeof(RecordFields) + slotSize * size_t(2 * count + 1));
    if (!memory)
        throw std::bad_alloc();
    auto *fields = new (memory) RecordFields;
    fields->count = quint32(count);
    fields->wide = wide;
    fields->escapedKeys = escapedKeys;
    for (qsizetype i = 0; i < count; ++i) {
        fields->setPosition(i, members[i].key);
        fields->setPosition(count + 1 + i, members[i].value);
    }
    fields->setPosition(count, d->size);
    return fields;
}

// --- Keys ------------------------------------------------------------------

// A key looked for, as the UTF-8 bytes its raw form has when it needs no
// escape.
class KeyBytes
{
public:
    explicit KeyBytes(QAnyStringView key)
    {
        key.visit([this](auto view) { take(view); });
    }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }

private:
    void take(QLatin1StringView latin1)
    {
        bool ascii = true;
        for (const char c : latin1)
            ascii = ascii && uchar(c) < 0x80;
        if (ascii) {
            m_data = latin1.data();
            m_size = latin1.size();
        } else {
            keep(QString(latin1).toUtf8());
        }
    }
    void take(QUtf8StringView utf8)
    {
        m_data = utf8.data();
        m_size = utf8.size();
    }
    void take(QStringView utf16)
    {
        if (utf16.size() <= qsizetype(sizeof m_small)) {
            bool ascii = true;
            for (qsizetype i = 0; i < utf16.size(); ++i) {
                const char16_t c = utf16[i].unicode();
                ascii = ascii && c < 0x80;
                m_small[i] = char(c);
            }
            if (ascii) {
                m_data = m_small;
                m_size = utf16.size();
                return;
            }
        }
        keep(utf16.toUtf8());
    }
    void keep(QByteArray bytes)
    {
        m_large = std::move(bytes);
        m_data = m_large.constData();
        m_size = m_large.size();
    }

    char m_small[64];
    QByteArray m_large;
    const char *m_data = nullptr;
    qsizetype m_size = 0;
};

bool rawKeyEquals(QByteArrayView raw, QByteArrayView key, bool mayHoldEscapes)
{
    if (raw.size() == key.size() && std::memcmp(raw.data(), key.data(), size_t(key.size())) == 0)
        return true;
    // An escaped key is longer than what it stands for.
    if (!mayHoldEscapes || raw.size() <= key.size() || !raw.contains('\\'))
        return false;
    return JsonStringCodec::decodeUtf8(raw) == key;
}

QByteArray keyJson(QAnyStringView key)
{
    QByteArray json;
    JsonStringCodec::append(json, key.toString());
    return json;
}

// --- Values ----------------------------------------------------------------

double numberOf(QByteArrayView raw)
{
    double value = 0;
    const char *begin = raw.data();
    const char *end = begin + raw.size();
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
        for (const char *q = digits; q < end && parsed < 100000; ++q)
            parsed = parsed * 10 + (*q - '0');
        exponent = e[1] == '-' ? -parsed : parsed;
    }
    // Position of the first significant digit relative to the point.
    const char *point = std::find(p, e, '.');
    const char *firstDigit = std::find_if(p, e, [](char c) { return c >= '1' && c <= '9'; });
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

// --- Record ------------------------------------------------------------------

Record::Record() noexcept
    : d(sharedEmpty())
{ }

Record::Record(std::initializer_list<std::pair<QString, QJsonValue>> members)
    : d(sharedEmpty())
{
    for (const auto &[key, value] : members)
        insert(key, value);
}

Record::Record(const Record &other) noexcept
    : d(other.d)
{
    retain(d);
}

Record::Record(Record &&other) noexcept
    : d(std::exchange(other.d, sharedEmpty()))
{ }

Record &Record::operator=(const Record &other) noexcept
{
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
    if (!scanner.skipValue(&facts) || !scanner.atEnd())
        return std::nullopt;
    const QByteArrayView text = utf8.sliced(facts.start, scanner.position() - facts.start);
    const IdState id = facts.idIsText ? IdText : IdNotText;
    if (facts.compact)
        return Record(makeData(text, id));
    return Record(makeData(compactJson(text), id));
}

Record Record::fromCheckedCompact(QByteArrayView compact, bool idIsText)
{
    return Record(makeData(compact, idIsText ? IdText : IdNotText));
}

Record Record::fromJsonObject(const QJsonObject &object)
{
    return Record(makeData(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

Record::Record(const QJsonObject &object)
    : d(makeData(QJsonDocument(object).toJson(QJsonDocument::Compact)))
{ }

QJsonObject Record::toJsonObject() const
{
    QJsonObject object;
    for (auto it = begin(); it != end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QByteArrayView Record::json() const
{
    return QByteArrayView(d->text, d->size);
}

const RecordFields &Record::fields() const
{
    const RecordFields *fields = d->fields.load(std::memory_order_acquire);
    if (fields)
        return *fields;
    const RecordFields *made = buildFields(d);
    if (d->fields.compare_exchange_strong(fields, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return *made;
    // Another thread made the table first.
    std::free(const_cast<RecordFields *>(made));
    return *fields;
}

qsizetype Record::find(QAnyStringView key) const
{
    if (d->size <= 2)
        return -1;
    const RecordFields &f = fields();
    const KeyBytes wanted(key);
    const QByteArrayView bytes = wanted.view();
    for (qsizetype i = qsizetype(f.count) - 1; i >= 0; --i) {
        const qsizetype keyStart = f.keyAt(i) + 1;
        const QByteArrayView raw(d->text + keyStart, f.valueAt(i) - 2 - keyStart);
        if (rawKeyEquals(raw, bytes, f.escapedKeys))
            return i;
    }
    return -1;
}

QByteArrayView Record::rawValue(QAnyStringView key) const
{
    const qsizetype i = find(key);
    if (i < 0)
        return QByteArrayView();
    const RecordFields &f = fields();
    const qsizetype start = f.valueAt(i);
    return QByteArrayView(d->text + start, f.keyAt(i + 1) - 1 - start);
}

qsizetype Record::size() const
{
    if (d->size <= 2)
        return 0;
    const RecordFields &f = fields();
    if (!f.escapedKeys) {
        qsizetype distinct = 0;
        for (qsizetype i = 0; i < qsizetype(f.count); ++i) {
            const qsizetype keyStart = f.keyAt(i) + 1;
            const QByteArrayView raw(d->text + keyStart, f.valueAt(i) - 2 - keyStart);
            bool seen = false;
            for (qsizetype j = 0; j < i && !seen; ++j) {
                const qsizetype otherStart = f.keyAt(j) + 1;
                seen = raw == QByteArrayView(d->text + otherStart, f.valueAt(j) - 2 - otherStart);
            }
            distinct += seen ? 0 : 1;
        }
        return distinct;
    }
    return keys().size();
}

bool Record::isEmpty() const
{
    return d->size <= 2;
}

bool Record::contains(QAnyStringView key) const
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

QJsonValue Record::value(QAnyStringView key) const
{
    return valueOf(rawValue(key));
}

QString Record::text(QAnyStringView key) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw.isEmpty() || raw.front() != '"')
        return QString();
    return stringOf(raw);
}

bool Record::isText(QAnyStringView key) const
{
    const QByteArrayView raw = rawValue(key);
    return !raw.isEmpty() && raw.front() == '"';
}

bool Record::hasText(QAnyStringView key) const
{
    const QByteArrayView raw = rawValue(key);
    return raw.size() > 2 && raw.front() == '"';
}

bool Record::textEquals(QAnyStringView key, QStringView expected) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw.isEmpty() || raw.front() != '"')
        return false;
    const QByteArrayView inner = raw.sliced(1, raw.size() - 2);
    if (!inner.contains('\\'))
        return QAnyStringView::equal(QUtf8StringView(inner), expected);
    return JsonStringCodec::decode(inner) == expected;
}

std::optional<double> Record::number(QAnyStringView key) const
{
    const QByteArrayView raw = rawValue(key);
    if (raw.isEmpty())
        return std::nullopt;
    const char c = raw.front();
    if (c != '-' && (c < '0' || c > '9'))
        return std::nullopt;
    return numberOf(raw);
}

std::optional<bool> Record::flag(QAnyStringView key) const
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
    if (d->idState != IdUnknown)
        return d->idState == IdText;
    return isText(u"id");
}

void Record::replaceMember(QAnyStringView key, QByteArrayView json)
{
    const qsizetype last = find(key);
    QByteArray text;
    if (last < 0) {
        if (json.isEmpty())
            return;
        const QByteArray keyText = keyJson(key);
        text.reserve(d->size + keyText.size() + json.size() + 2);
        text.append(d->text, d->size - 1);
        if (d->size > 2)
            text.append(',');
        text.append(keyText);
        text.append(':');
        text.append(json);
        text.append('}');
    } else {
        // The member keeps the place of its first appearance; later ones go.
        const RecordFields &f = fields();
        const QByteArrayView wantedRaw(d->text + f.keyAt(last) + 1, f.valueAt(last) - 3 - f.keyAt(last));
        text.reserve(d->size + json.size() + 1);
        text.append('{');
        bool placed = false;
        for (qsizetype i = 0; i < qsizetype(f.count); ++i) {
            const qsizetype keyStart = f.keyAt(i);
            const qsizetype valueStart = f.valueAt(i);
            const QByteArrayView raw(d->text + keyStart + 1, valueStart - 3 - keyStart);
            const bool same = i == last || raw == wantedRaw
                || (f.escapedKeys && JsonStringCodec::decode(raw) == JsonStringCodec::decode(wantedRaw));
            if (same && (placed || json.isEmpty()))
                continue;
            if (text.size() > 1)
                text.append(',');
            if (same) {
                text.append(d->text + keyStart, valueStart - keyStart);
                text.append(json);
                placed = true;
            } else {
                text.append(d->text + keyStart, f.keyAt(i + 1) - 1 - keyStart);
            }
        }
        text.append('}');
    }
    RecordData *next = makeData(text);
    release(d);
    d = next;
}

void Record::insert(QAnyStringView key, const QJsonValue &value)
{
    replaceMember(key, jsonOf(value));
}

void Record::insert(QAnyStringView key, QStringView text)
{
    QByteArray json;
    JsonStringCodec::append(json, text);
    replaceMember(key, json);
}

void Record::insertNumber(QAnyStringView key, double number)
{
    replaceMember(key, std::isfinite(number) ? numberText(number).toLatin1() : QByteArrayLiteral("null"));
}

void Record::insertFlag(QAnyStringView key, bool flag)
{
    replaceMember(key, flag ? QByteArrayView("true") : QByteArrayView("false"));
}

void Record::remove(QAnyStringView key)
{
    if (find(key) >= 0)
        replaceMember(key, QByteArrayView());
}

void Record::merge(const Record &other)
{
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
    if (ownKeys.size() != other.size())
        return false;
    for (const QString &key : ownKeys) {
        const QByteArrayView mine = rawValue(key);
        const QByteArrayView theirs = other.rawValue(key);
        if (theirs.isEmpty() || !sameValue(mine, theirs))
            return false;
    }
    return true;
}

// --- Iteration -------------------------------------------------------------

Record::const_iterator Record::end() const
{
    return const_iterator(this, d->size <= 2 ? 0 : qsizetype(fields().count));
}

QString Record::const_iterator::key() const
{
    const RecordFields &f = m_record->fields();
    const qsizetype keyStart = f.keyAt(m_index) + 1;
    return JsonStringCodec::decode(
        QByteArrayView(m_record->d->text + keyStart, f.valueAt(m_index) - 2 - keyStart));
}

QByteArrayView Record::const_iterator::rawValue() const
{
    const RecordFields &f = m_record->fields();
    const qsizetype start = f.valueAt(m_index);
    return QByteArrayView(m_record->d->text + start, f.keyAt(m_index + 1) - 1 - start);
}

QJsonValue Record::const_iterator::value() const
{
    return valueOf(rawValue());
}

} // namespace veldra
