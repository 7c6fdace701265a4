#include "core/Journal.h"

#include "core/Collections.h"

#include <QJsonDocument>

namespace veldra::Journal {

namespace {

bool addIfMissing(RecordStore &store, const JournalPart &part)
{
    CollectionRead read = readCollectionChecked(store, part.collectionKey);
    if (read.failed())
        return false;
    if (indexOfId(read.records, part.record.text(QLatin1String("id"))) >= 0)
        return true;
    read.records.prepend(part.record);
    return writeCollection(store, part.collectionKey, read.records);
}

} // namespace

Step write(RecordStore &store, const QString &journalKey, const QJsonObject &journal,
           const QList<JournalPart> &parts)
{
    const QString text = QString::fromUtf8(QJsonDocument(journal).toJson(QJsonDocument::Compact));
    if (!store.set(journalKey, text))
        return Step::JournalNotWritten;
    for (const JournalPart &part : parts) {
        CollectionRead read = readCollectionChecked(store, part.collectionKey);
        if (read.failed())
            return Step::PartNotRead;
        read.records.prepend(part.record);
        if (!writeCollection(store, part.collectionKey, read.records))
            return Step::PartNotWritten;
    }
    return store.remove(journalKey) ? Step::Done : Step::JournalNotRemoved;
}

bool complete(RecordStore &store, const QString &journalKey, const QList<JournalPart> &parts)
{
    for (const JournalPart &part : parts) {
        if (!addIfMissing(store, part))
            return false;
    }
    return store.remove(journalKey);
}

} // namespace veldra::Journal
