/*
 * Builds the changes of a batch, converts record lists to and from JSON text, and gives
 * RecordStore its default methods. Those rest on the virtual read and set: parsed passes what read
 * gives through the parseCollection overloads down to parseCollectionUtf8, while writeRecords
 * serialises the list and hands it to set. A failed read stays distinct from an absent value,
 * except in get.
 */
#include "core/RecordStore.h"

#include "core/RecordTexts.h"

namespace veldra {

StoreChange StoreChange::setText(QString key, QString text)
{
    StoreChange change;
    change.kind = Kind::SetText;
    change.key = std::move(key);
    change.text = std::move(text);
    return change;
}

StoreChange StoreChange::remove(QString key)
{
    StoreChange change;
    change.kind = Kind::Remove;
    change.key = std::move(key);
    return change;
}

StoreChange StoreChange::writeRecords(QString key, RecordList records)
{
    StoreChange change;
    change.kind = Kind::WriteRecords;
    change.key = std::move(key);
    change.records = std::move(records);
    return change;
}

QString recordsToJson(const RecordList &records)
{
    return QString::fromUtf8(RecordTexts::arrayText(records));
}

ParsedCollection parseCollection(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return ParsedCollection();
    return parseCollectionUtf8(text->toUtf8());
}

ParsedCollection parseCollection(const StoreRead &read)
{
    if (read.failed()) {
        ParsedCollection result;
        // Cleared so that a failed read does not pass for an absent value, which keeps the default
        // of true.
        result.empty = false;
        result.failed = true;
        result.error = read.error;
        return result;
    }
    if (read.state == StoreRead::State::Absent)
        return ParsedCollection();
    return parseCollection(std::optional<QString>(read.text));
}

ParsedCollection parseCollectionUtf8(const QByteArray &utf8)
{
    ParsedCollection result;
    if (utf8.isEmpty())
        return result;
    result.empty = false;
    const RecordTexts::Read read = RecordTexts::readArray(utf8, result.objects);
    if (!read.ok) {
        result.unreadable = true;
        return result;
    }
    if (read.allHaveId) {
        // QList shares its data implicitly, so in the usual case both lists use one array without
        // copying records.
        result.withId = result.objects;
    } else {
        // Keeps the order: of three objects whose second has a numeric id, objects holds three and
        // withId the first and third. as_const avoids a detach of the list.
        for (const Record &object : std::as_const(result.objects)) {
            if (object.hasTextId())
                result.withId.append(object);
        }
    }
    return result;
}

std::optional<QString> RecordStore::get(const QString &key) const
{
    StoreRead value = read(key);
    if (value.state != StoreRead::State::Value)
        return std::nullopt;
    return std::move(value.text);
}

RecordStore::Utf8Read RecordStore::readUtf8(const QString &key, QByteArray &utf8, QString &text) const
{
    // This default leaves utf8 untouched and does not answer Bytes; text is set only when a value
    // was read.
    Q_UNUSED(utf8);
    StoreRead value = read(key);
    switch (value.state) {
    case StoreRead::State::Absent:
        return Utf8Read::Absent;
    case StoreRead::State::Failed:
        return Utf8Read::Failed;
    case StoreRead::State::Value:
        break;
    }
    text = std::move(value.text);
    return Utf8Read::Text;
}

ParsedCollectionPtr RecordStore::parsed(const QString &key) const
{
    // Parses anew on each call. The pointer is set even after a failed read, so callers must look
    // at the failed and unreadable flags.
    return std::make_shared<const ParsedCollection>(parseCollection(read(key)));
}

bool RecordStore::writeRecords(const QString &key, const RecordList &records)
{
    // Rewrites the whole value, however few records changed; the result is that of set.
    return set(key, recordsToJson(records));
}

} // namespace veldra
