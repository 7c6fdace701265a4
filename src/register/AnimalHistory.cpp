/*
 * Counts, straight from the store, the records that point to one animal. Each collection is read
 * in turn and its matches go into one counter; a failed read does not stop the count but leaves
 * its message in error, which callers must test before they use total(). AnimalRegister relies on
 * this to allow a deletion or a change of species.
 */
#include "register/AnimalHistory.h"

#include "core/Collections.h"
#include "core/Keys.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// A missing or non-array value holds nothing, and an id listed twice still answers once.
bool holds(const QJsonValue &list, const QString &id)
{
    if (!list.isArray())
        return false;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &value : array) {
        if (value.isString() && value.toString() == id)
            return true;
    }
    return false;
}

int countPointing(const RecordList &records, const QString &field, const QString &id)
{
    int count = 0;
    for (const Record &record : records) {
        const QJsonValue value = record.value(field);
        if (value.isString() && value.toString() == id)
            ++count;
    }
    return count;
}

} // namespace

AnimalHistory AnimalHistory::of(const RecordStore &store, const QString &animalId)
{
    AnimalHistory history;
    // An empty id would match every empty link.
    if (animalId.isEmpty())
        return history;
    // Keeps the first error only, so a later failure does not replace it.
    const auto read = [&store, &history](const QString &key) {
        CollectionRead collection = readCollectionChecked(store, key);
        if (collection.failed() && history.error.isEmpty())
            history.error = collection.error;
        // The records are a member of a local, which return alone would copy; the lambda still
        // returns them by value.
        return std::move(collection.records);
    };
    history.health = countPointing(read(Keys::sante), u"animalId"_s, animalId);
    history.weighings = countPointing(read(Keys::pesees), u"animalId"_s, animalId);
    // The tests are joined by "or", so an event naming the animal in two roles adds one.
    for (const Record &event : read(Keys::reproduction)) {
        if (event.text(u"femelleId"_s) == animalId
            || event.text(u"maleId"_s) == animalId
            || holds(event.value(u"petitsIds"_s), animalId))
            ++history.reproduction;
    }
    for (const Record &animal : read(Keys::animaux)) {
        if (animal.text(u"mereId"_s) == animalId
            || animal.text(u"pereId"_s) == animalId)
            ++history.descendants;
    }
    const LooseCollection sales = readLooseCollection(store, Keys::ventes);
    if (!sales.error.isEmpty() && history.error.isEmpty())
        history.error = sales.error;
    for (const Record &sale : sales.records) {
        if (holds(sale.value(u"animalIds"_s), animalId))
            ++history.sales;
    }
    return history;
}

} // namespace veldra
