#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"
#include "territory/PastureOccupancy.h"

#include <QString>

namespace veldra {

// What the pastures screen reads when it opens: the pastures (the records
// whose `nom` is a text, in stored order), the farms the shell holds, and
// the rotations and animals behind the occupancy and load of each pasture,
// with the farms looked up by id once.
class PastureData
{
public:
    PastureData() = default;
    PastureData(const RecordList &pastures, const RecordList &farms, const RecordList &rotations,
                const RecordList &animals);

    // Reads the pastures, rotations and animals from the store (its cache
    // when it holds them). When one cannot be read, readError() says so and
    // nothing may be written from the lists.
    static PastureData load(const RecordStore &store, const RecordList &farms);

    const RecordList &pastures() const { return m_pastures; }
    const RecordList &farms() const { return m_farms; }
    const PastureOccupancy &occupancy() const { return m_occupancy; }
    // "Lecture des données impossible : …" when load() failed.
    const QString &readError() const { return m_readError; }

    // Takes the objects of the collection an operation wrote (those whose
    // `nom` is not a text are left out of the screen's list).
    void setPastures(const RecordList &objects);
    // Reads the rotations and the animals again (a list the store still
    // holds unchanged is not gone through again).
    void reloadOccupancy(const RecordStore &store);

    // The pastures the screen shows among a collection's objects.
    static RecordList shown(const RecordList &objects);

    // The farm with that id; null when there is none or the id is empty.
    const Record *farm(const QString &id) const;
    // The name of the pasture's farm; "" when it has none or it is gone.
    QString farmName(const Record &pasture) const;

private:
    RecordList m_pastures;
    RecordList m_farms;
    RecordGroups m_farmsById;
    RecordList m_animals; // as read, to know whether it changed
    PastureOccupancy m_occupancy;
    QString m_readError;
};

} // namespace veldra
