#pragma once

#include "core/Record.h"
#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// Reads a collection: the elements that are JSON objects with a text "id", in
// order. An absent, unparsable or non-array value reads as an empty list, and
// so does a value the store failed to read: only for showing, never for
// writing back (see readCollectionChecked).
RecordList readCollection(const RecordStore &store, const QString &key);

// A collection read in order to change it.
struct CollectionRead
{
    RecordList records; // as readCollection gives them
    // Set when the store could not read the value: the records are then
    // empty and nothing may be written from them.
    QString error;

    bool failed() const { return !error.isEmpty(); }
};
CollectionRead readCollectionChecked(const RecordStore &store, const QString &key);
// A collection read with no filtering, in order to change it: every element
// that is a JSON object, with or without an "id", in order (elements that are
// not objects hold no record and are left out). An absent value reads as an
// empty list; a value that does not parse or is not an array is an error as
// a failed read is, so that nothing is ever written over it.
CollectionRead readWholeCollection(const RecordStore &store, const QString &key);

// Several collections read together in order to change them (a screen's
// data): the first failure is kept, and nothing may be written from the
// lists once there is one.
//
//   CollectionReader reader(store);
//   const RecordList animals = reader.read(Keys::animaux);
//   const RecordList herds = reader.read(Keys::troupeaux);
//   if (!reader.error().isEmpty()) …
class CollectionReader
{
public:
    explicit CollectionReader(const RecordStore &store)
        : m_store(store)
    { }
    RecordList read(const QString &key);
    // Notes the failure of a read made otherwise (readLooseCollection).
    void keep(const QString &error);
    const QString &error() const { return m_error; }

private:
    const RecordStore &m_store;
    QString m_error;
};

// The message of an operation stopped by a failed read, with the store's
// description: "Lecture des données impossible : …".
QString readFailureMessage(const QString &detail);

// Writes the JSON text of the whole list; false when the store refused it
// (the stored value is then unchanged).
bool writeCollection(RecordStore &store, const QString &key, const RecordList &records);

struct LooseCollection
{
    RecordList records; // every element that is a JSON object, with or without id
    bool unreadable = false;
    QString error; // as in CollectionRead: the store failed to read the value
};

// Reads every object of a collection and tells an empty collection from a
// damaged one.
LooseCollection readLooseCollection(const RecordStore &store, const QString &key);

// What an edit form starts from: every member of a stored record but its
// `id`, `code` and `createdAt`, which only the register sets.
Record editableFields(const Record &record);

// The record whose "id" is the given text, or an empty object.
Record findById(const RecordList &records, const QString &id);
// Position of the record whose "id" is the given text, or -1.
qsizetype indexOfId(const RecordList &records, const QString &id);

// A new random version-4 UUID in lower-case hyphenated form.
QString newId();

} // namespace veldra
