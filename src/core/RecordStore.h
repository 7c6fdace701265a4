#pragma once

#include "core/Record.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace veldra {

// A collection as read from the store, shared between readers until the key
// is written again.
struct ParsedCollection
{
    RecordList objects; // every element that is a JSON object
    RecordList withId; // those objects whose "id" is a text
    bool unreadable = false; // a value that does not parse or is not an array
    bool empty = true; // absent or empty value
    // The store could not read the value (a disk error, not a damaged value):
    // the lists are empty but say nothing of what is stored. Never cached.
    bool failed = false;
    QString error; // the store's description of the failed read
};
using ParsedCollectionPtr = std::shared_ptr<const ParsedCollection>;

// One change of an atomic batch.
struct StoreChange
{
    enum class Kind { SetText, Remove, WriteRecords };
    Kind kind = Kind::SetText;
    QString key;
    QString text; // SetText
    RecordList records; // WriteRecords

    static StoreChange setText(QString key, QString text);
    static StoreChange remove(QString key);
    static StoreChange writeRecords(QString key, RecordList records);
};

// What reading one key gave: its text, its absence, or a failure of the
// store (then nothing is known of the stored value).
struct StoreRead
{
    enum class State { Absent, Value, Failed };
    State state = State::Absent;
    QString text; // Value
    QString error; // Failed: the store's description

    static StoreRead absent() { return {}; }
    static StoreRead value(QString text) { return {State::Value, std::move(text), {}}; }
    static StoreRead failure(QString error) { return {State::Failed, {}, std::move(error)}; }
    bool failed() const { return state == State::Failed; }
};

// The persistent key-value store of the application: text keys, text values.
// Every write either succeeds completely or leaves the previous value in place
// and returns false; a read that fails says so. Nothing throws.
class RecordStore
{
public:
    virtual ~RecordStore() = default;

    // The text last written under the key, byte for byte.
    virtual StoreRead read(const QString &key) const = 0;
    // The same where a failed read may count as absent (display, bookkeeping
    // flags); a value that is then written back must come from read().
    std::optional<QString> get(const QString &key) const;
    virtual bool set(const QString &key, const QString &value) = 0;
    // Removing an absent key succeeds.
    virtual bool remove(const QString &key) = 0;
    // Every key, in ascending order of UTF-16 code units; no value when the
    // store could not list them all.
    virtual std::optional<QStringList> readKeys() const = 0;
    // The same where a failed listing may count as empty (tests, tools).
    QStringList keys() const { return readKeys().value_or(QStringList()); }
    // Replaces the whole content in one step: afterwards the store holds
    // exactly these keys and values, or nothing changed.
    virtual bool replaceAll(const QMap<QString, QString> &values) = 0;
    // Applies every change or none.
    virtual bool apply(const QList<StoreChange> &changes) = 0;

    // The parsed form of a key's value. The default parses read(); stores may
    // keep it cached between calls, except a failed read.
    virtual ParsedCollectionPtr parsed(const QString &key) const;
    // Writes the JSON text of the whole list (compact form). The default
    // serialises and calls set(); stores may write only what changed.
    virtual bool writeRecords(const QString &key, const RecordList &records);

    // How readUtf8 answered.
    enum class Utf8Read { Absent, Bytes, Text, Failed };
    // The value of a key for callers that work on UTF-8 (the backups): into
    // `utf8`, whose memory is reused from call to call (Bytes), or, when the
    // store does not keep the value in UTF-8 or UTF-8 cannot carry it exactly
    // (unpaired surrogates), as the text read() answers (Text). Failed when
    // the store could not read it. The default answers read().
    virtual Utf8Read readUtf8(const QString &key, QByteArray &utf8, QString &text) const;

    bool contains(const QString &key) const { return get(key).has_value(); }
};

// Compact JSON text of a list of records, as writeRecords stores it.
QString recordsToJson(const RecordList &records);
// Parses a stored value into its collection form.
ParsedCollection parseCollection(const std::optional<QString> &text);
ParsedCollection parseCollection(const StoreRead &read);
// The same for a non-empty value given as its UTF-8 bytes.
ParsedCollection parseCollectionUtf8(const QByteArray &utf8);

} // namespace veldra
