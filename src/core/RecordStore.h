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

// The persistent key-value store of the application: text keys, text values.
// Every write either succeeds completely or leaves the previous value in place
// and returns false; nothing throws.
class RecordStore
{
public:
    virtual ~RecordStore() = default;

    // The text last written under the key, byte for byte; no value when absent.
    virtual std::optional<QString> get(const QString &key) const = 0;
    virtual bool set(const QString &key, const QString &value) = 0;
    // Removing an absent key succeeds.
    virtual bool remove(const QString &key) = 0;
    // Every key, in ascending order of UTF-16 code units.
    virtual QStringList keys() const = 0;
    // Replaces the whole content in one step: afterwards the store holds
    // exactly these keys and values, or nothing changed.
    virtual bool replaceAll(const QMap<QString, QString> &values) = 0;
    // Applies every change or none.
    virtual bool apply(const QList<StoreChange> &changes) = 0;

    // The parsed form of a key's value. The default parses get(); stores may
    // keep it cached between calls.
    virtual ParsedCollectionPtr parsed(const QString &key) const;
    // Writes the JSON text of the whole list (compact form). The default
    // serialises and calls set(); stores may write only what changed.
    virtual bool writeRecords(const QString &key, const RecordList &records);

    // How readUtf8 answered.
    enum class Utf8Read { Absent, Bytes, Text };
    // The value of a key for callers that work on UTF-8 (the backups): into
    // `utf8`, whose memory is reused from call to call (Bytes), or, when the
    // store does not keep the value in UTF-8 or UTF-8 cannot carry it exactly
    // (unpaired surrogates), as the text get() answers (Text). Absent when
    // the key is absent or cannot be read. The default answers get().
    virtual Utf8Read readUtf8(const QString &key, QByteArray &utf8, QString &text) const;

    bool contains(const QString &key) const { return get(key).has_value(); }
};

// Compact JSON text of a list of records, as writeRecords stores it.
QString recordsToJson(const RecordList &records);
// Parses a stored value into its collection form.
ParsedCollection parseCollection(const std::optional<QString> &text);
// The same for a non-empty value given as its UTF-8 bytes.
ParsedCollection parseCollectionUtf8(const QByteArray &utf8);

} // namespace veldra
