#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace veldra {

struct RecordData;
class RecordArena;
class Decimal;

// The name of a member, made ready for look-ups: its UTF-8 bytes and their
// hash. Made on the fly from any Qt string; a walk over a large list keeps
// one made ahead.
class RecordKey
{
public:
    template <typename Name>
    requires std::is_convertible_v<const Name &, QAnyStringView>
    RecordKey(const Name &name) // NOLINT(google-explicit-constructor)
    {
        take(QAnyStringView(name));
    }
    RecordKey(const RecordKey &other) { *this = other; }
    RecordKey &operator=(const RecordKey &other);

    QByteArrayView utf8() const { return QByteArrayView(m_data, m_size); }
    QString toString() const { return QString::fromUtf8(utf8()); }
    // The hash a record keeps for a key of these bytes.
    quint8 hash() const { return m_hash; }
    // Written without escapes in JSON: no quote, backslash or control character.
    bool plain() const { return m_plain; }

private:
    void take(QAnyStringView name);

    char m_small[48];
    QByteArray m_large;
    const char *m_data = m_small;
    qsizetype m_size = 0;
    quint8 m_hash = 0;
    bool m_plain = true;
};

// A stored record: a flat JSON object kept as its compact UTF-8 text, exactly
// as the store holds it. Member order, members the program does not know and
// the texts of numbers stay as they were read; a record nobody changed is
// written back byte for byte. Copies share the text (copying is one atomic
// increment, and any thread may read a shared record); a change makes a new
// text for the changed copy only.
//
// Beside the text, each record keeps where each member's value starts (two
// bytes a member), so that a member is found without reading the text. A
// member that appears twice reads as its last value, as JSON.parse reads it.
class Record
{
public:
    // The empty object {}.
    Record() noexcept;
    // The members in the given order; a key given twice keeps its first place
    // and its last value.
    Record(std::initializer_list<std::pair<QString, QJsonValue>> members);
    Record(const Record &other) noexcept;
    Record(Record &&other) noexcept;
    Record &operator=(const Record &other) noexcept;
    Record &operator=(Record &&other) noexcept
    {
        std::swap(d, other.d);
        return *this;
    }
    ~Record();

    // The record of a JSON object text (blanks allowed around and between
    // its tokens); no value when the text is not exactly one JSON object.
    static std::optional<Record> fromJson(QByteArrayView utf8);
    // The members of a Qt JSON object, in its (alphabetical) order.
    static Record fromJsonObject(const QJsonObject &object);
    // The same, for code written with Qt's JSON objects (forms, tests).
    Record(const QJsonObject &object); // NOLINT(google-explicit-constructor)
    QJsonObject toJsonObject() const;

    // The compact text: {"key":value,...}.
    QByteArrayView json() const;
    QByteArray toJson() const { return json().toByteArray(); }

    // Number of distinct members.
    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const;
    bool contains(const RecordKey &key) const;
    // The members' keys in their order.
    QStringList keys() const;
    // The member's value; Undefined when absent.
    QJsonValue value(const RecordKey &key) const;
    QJsonValue operator[](const RecordKey &key) const { return value(key); }

    // Typed readers, following the JSON types: a number stored as a text is
    // a text, not a number.
    // The member's text; "" when absent or not a JSON string.
    QString text(const RecordKey &key) const;
    bool isText(const RecordKey &key) const;
    // Whether the member is a non-empty JSON string.
    bool hasText(const RecordKey &key) const;
    // Whether the member is a JSON string equal to the given text.
    bool textEquals(const RecordKey &key, QStringView expected) const;
    // The member's value when it is a JSON number.
    std::optional<double> number(const RecordKey &key) const;
    // The member's value when it is true or false.
    std::optional<bool> flag(const RecordKey &key) const;
    // The JSON text of the member's value as stored; empty when absent.
    QByteArrayView rawValue(const RecordKey &key) const;
    // The bytes between the quotes of a JSON string member, escapes as
    // written (JsonStringCodec decodes them); no value when the member is not
    // a JSON string. Without a backslash they are the text's UTF-8.
    std::optional<QByteArrayView> rawText(const RecordKey &key) const;

    // Sets a member: in its place when present (a repeated member keeps its
    // first place), else last. An Undefined value removes it, as QJsonObject
    // does.
    void insert(const RecordKey &key, const QJsonValue &value);
    void insert(const RecordKey &key, QStringView text);
    void insert(const RecordKey &key, const QString &text) { insert(key, QStringView(text)); }
    void insert(const RecordKey &key, QLatin1StringView text) { insert(key, QString(text)); }
    void insert(const RecordKey &key, const char16_t *text) { insert(key, QStringView(text)); }
    template <typename T>
    requires std::is_arithmetic_v<T>
    void insert(const RecordKey &key, T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            insertFlag(key, value);
        else
            insertNumber(key, double(value));
    }
    // An exact number, written as Decimal::jsonText.
    void insert(const RecordKey &key, const Decimal &number);
    // A text in an 8-bit encoding is ambiguous: say which with a view.
    void insert(const RecordKey &key, const char *) = delete;
    void remove(const RecordKey &key);
    // Sets every member of the other record, values as stored there.
    void merge(const Record &other);

    // The same members with the same values, in any order (numbers compare
    // as numbers, texts as texts), as QJsonObject compares.
    bool operator==(const Record &other) const;
    bool operator!=(const Record &other) const { return !(*this == other); }
    // The same stored text, byte for byte (at once when the text is shared).
    bool sameText(const Record &other) const;
    // The text is shared with the other record: one was copied from the other.
    bool sharesTextWith(const Record &other) const { return d == other.d; }

    // Members in their order, for merging one record into another.
    class const_iterator
    {
    public:
        QString key() const;
        QJsonValue value() const;
        QByteArrayView rawValue() const;
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        friend class Record;
        const_iterator(const Record *record, qsizetype index)
            : m_record(record)
            , m_index(index)
        { }
        const Record *m_record;
        qsizetype m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const;
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // What the reader of stored texts found of one object it checked.
    struct Checked
    {
        QByteArrayView compact; // its text without blanks
        const quint32 *valueStarts = nullptr; // where each member's value starts in it
        qsizetype count = 0; // members
        bool escapedKeys = false; // some key holds an escape
        bool idIsText = false; // its (last) "id" member is a JSON string
    };
    // The record of a checked object, placed in the arena when one is given.
    static Record fromChecked(const Checked &checked, RecordArena *arena = nullptr);
    // Whether the record's "id" is a JSON string (known without a look-up).
    bool hasTextId() const;

private:
    explicit Record(RecordData *data) noexcept
        : d(data)
    { }
    // The member's place, the last one when repeated; -1 when absent.
    qsizetype find(const RecordKey &key) const;
    QByteArrayView rawValueAt(qsizetype member) const;
    QByteArrayView rawKeyAt(qsizetype member) const;
    void insertNumber(const RecordKey &key, double number);
    void insertFlag(const RecordKey &key, bool flag);
    // Sets the member to the JSON text of a value; an empty text removes it.
    void replaceMember(const RecordKey &key, QByteArrayView json);

    RecordData *d;
};

using RecordList = QList<Record>;

// Memory for records read together (a collection read from the store): they
// are placed one after the other in large blocks instead of one allocation
// each. A block is given back when its last record is. An arena is filled by
// one thread at a time.
class RecordArena
{
public:
    RecordArena() = default;
    RecordArena(const RecordArena &) = delete;
    RecordArena &operator=(const RecordArena &) = delete;
    ~RecordArena();

    struct Block; // what its records point to

private:
    friend class Record;
    // Room for `bytes` bytes (a multiple of 8), and the block holding it.
    void *allocate(std::size_t bytes, Block **block);

    Block *m_block = nullptr;
    std::size_t m_used = 0;
};

} // namespace veldra

Q_DECLARE_TYPEINFO(veldra::Record, Q_RELOCATABLE_TYPE);
