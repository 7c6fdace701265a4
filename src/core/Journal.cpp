/*
 * Adds records to several collections under the protection of a journal key. write() stores each
 * collection separately, while writeTogether() and complete() have partChanges() prepare the new
 * lists in memory and send them in one batch with the removal of the journal. The first two add
 * their parts without looking for them, so repeating them would duplicate records; complete()
 * checks with holds() and can be repeated.
 */
#include "core/Journal.h"

#include "core/Collections.h"

#include <QJsonDocument>

namespace veldra::Journal {

namespace {

bool holds(const RecordList &records, const JournalPart &part)
{
    const RecordKey key(part.matchKey);
    const QString value = part.record.text(key);
    // A part without a text at matchKey counts as missing, so completing would add it even when it
    // is already stored.
    if (value.isEmpty())
        return false;
    for (const Record &record : records) {
        if (record.textEquals(key, value))
            return true;
    }
    return false;
}

// The writes that put each part first in its collection (those already there
// left out when onlyMissing), several parts of one collection in one write;
// the first failed read in `error`.
QList<StoreChange> partChanges(const RecordStore &store, const QList<JournalPart> &parts, bool onlyMissing,
                               QString &error)
{
    QList<StoreChange> changes;
    QHash<QString, qsizetype> changeOf;
    for (const JournalPart &part : parts) {
        // A second part for the same collection must build on the list already prepared, since a
        // fresh read would lose the first part. Parts A then B leave B first, followed by A.
        const auto known = changeOf.constFind(part.collectionKey);
        RecordList records;
        if (known != changeOf.constEnd()) {
            records = changes.at(*known).records;
        } else {
            CollectionRead read = readWholeCollection(store, part.collectionKey);
            if (read.failed()) {
                error = read.error;
                // An empty list is also the result when no part was missing, so callers test
                // `error` and not the list.
                return {};
            }
            records = std::move(read.records);
        }
        if (onlyMissing && holds(records, part))
            continue;
        records.prepend(part.record);
        if (known != changeOf.constEnd()) {
            changes[*known].records = records;
        } else {
            changeOf.insert(part.collectionKey, changes.size());
            changes.append(StoreChange::writeRecords(part.collectionKey, records));
        }
    }
    return changes;
}

} // namespace

Step write(RecordStore &store, const QString &journalKey, const QJsonObject &journal,
           const QList<JournalPart> &parts)
{
    const QString text = QString::fromUtf8(QJsonDocument(journal).toJson(QJsonDocument::Compact));
    if (!store.set(journalKey, text))
        return Step::JournalNotWritten;
    for (const JournalPart &part : parts) {
        // Reading inside the loop lets a second part for the same collection find the first one
        // already stored.
        CollectionRead read = readWholeCollection(store, part.collectionKey);
        if (read.failed())
            return Step::PartNotRead;
        read.records.prepend(part.record);
        if (!writeCollection(store, part.collectionKey, read.records))
            return Step::PartNotWritten;
    }
    // If this removal fails, the parts are all stored; complete() then recognises them by matchKey
    // and has just the key left to remove.
    return store.remove(journalKey) ? Step::Done : Step::JournalNotRemoved;
}

Step writeTogether(RecordStore &store, const QString &journalKey, const QString &journalText,
                   const QList<JournalPart> &parts, const Apply &apply, QString *readError)
{
    QString error;
    // Planned before the journal is stored, so a failed read leaves no journal behind to be
    // completed.
    QList<StoreChange> changes = partChanges(store, parts, false, error);
    if (!error.isEmpty()) {
        if (readError)
            *readError = error;
        return Step::PartNotRead;
    }
    if (!store.set(journalKey, journalText))
        return Step::JournalNotWritten;
    changes.append(StoreChange::remove(journalKey));
    const bool written = apply ? apply(changes) : store.apply(changes);
    return written ? Step::Done : Step::PartNotWritten;
}

bool complete(RecordStore &store, const QString &journalKey, const QList<JournalPart> &parts)
{
    QString error;
    QList<StoreChange> changes = partChanges(store, parts, true, error);
    if (!error.isEmpty())
        return false;
    // Sent even when no part was missing, as the journal key still has to go.
    changes.append(StoreChange::remove(journalKey));
    return store.apply(changes);
}

} // namespace veldra::Journal
