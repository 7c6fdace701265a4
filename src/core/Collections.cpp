/*
 * Reads record lists from the store, writes them back and finds records by id. The readers share
 * the result of store.parsed and differ in the list they hand out (withId or objects) and in the
 * problems they report. A list meant for writing back must come from a reader that reports
 * failures, because a failed read also looks like an empty list.
 */
#include "core/Collections.h"

#include <QUuid>

namespace veldra {

RecordList readCollection(const RecordStore &store, const QString &key)
{
    return store.parsed(key)->withId;
}

CollectionRead readCollectionChecked(const RecordStore &store, const QString &key)
{
    const ParsedCollectionPtr parsed = store.parsed(key);
    // Only a failed read is an error here; an unreadable value passes without a message, unlike in
    // readWholeCollection.
    if (parsed->failed)
        return {{}, readFailureMessage(parsed->error)};
    return {parsed->withId, {}};
}

CollectionRead readWholeCollection(const RecordStore &store, const QString &key)
{
    const ParsedCollectionPtr parsed = store.parsed(key);
    if (parsed->failed)
        return {{}, readFailureMessage(parsed->error)};
    if (parsed->unreadable)
        return {{}, readFailureMessage(QStringLiteral("la liste enregistrée est illisible."))};
    return {parsed->objects, {}};
}

RecordList CollectionReader::read(const QString &key)
{
    CollectionRead collection = readCollectionChecked(m_store, key);
    keep(collection.error);
    return std::move(collection.records);
}

void CollectionReader::keep(const QString &error)
{
    // The first message stays: a later successful read passes an empty text and must not clear or
    // replace it.
    if (m_error.isEmpty())
        m_error = error;
}

QString readFailureMessage(const QString &detail)
{
    // The result is never empty, because CollectionRead::failed() recognises a failure by its
    // non-empty text.
    if (detail.isEmpty())
        return QStringLiteral("Lecture des données impossible.");
    return QStringLiteral("Lecture des données impossible : ") + detail;
}

bool writeCollection(RecordStore &store, const QString &key, const RecordList &records)
{
    return store.writeRecords(key, records);
}

LooseCollection readLooseCollection(const RecordStore &store, const QString &key)
{
    const ParsedCollectionPtr parsed = store.parsed(key);
    if (parsed->failed)
        return {{}, false, readFailureMessage(parsed->error)};
    return {parsed->objects, parsed->unreadable, {}};
}

Record editableFields(const Record &record)
{
    Record form = record;
    for (const QLatin1String key : {QLatin1String("id"), QLatin1String("code"), QLatin1String("createdAt")})
        form.remove(key);
    return form;
}

Record findById(const RecordList &records, const QString &id)
{
    const qsizetype index = indexOfId(records, id);
    return index < 0 ? Record() : records.at(index);
}

qsizetype indexOfId(const RecordList &records, const QString &id)
{
    // An empty id matches nothing, even a record whose stored id is empty. With duplicate ids the
    // first record wins.
    if (id.isEmpty())
        return -1;
    // Compared in place: no text is made per record.
    static const RecordKey idKey(u"id");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).textEquals(idKey, id))
            return i;
    }
    return -1;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace veldra
