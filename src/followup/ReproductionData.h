#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// What the reproduction screen reads when it opens: the breeding events and
// the animal register, with the animals grouped by id once so that a row's
// female, male and young cost a look-up each.
class ReproductionData
{
public:
    ReproductionData() = default;
    ReproductionData(const RecordList &events, const RecordList &animals);

    // Reads both collections. When one of them cannot be read, readError()
    // says so and no change may be written from the lists.
    static ReproductionData load(const RecordStore &store);
    // Reads the animal register again (the dialogs work on the register as
    // it is when they open); the grouping is made again only when the
    // register changed since it was read. A failed read sets readError().
    void refreshAnimals(const RecordStore &store);

    const RecordList &events() const { return m_events; }
    const RecordList &animals() const { return m_animals; }
    // "Lecture des données impossible : …" when a read failed.
    const QString &readError() const { return m_readError; }

    // Takes the list an operation wrote.
    void setEvents(const RecordList &events) { m_events = events; }

    // The animal of that id (any status); null when absent or the id is empty.
    const Record *animal(const QString &id) const;

private:
    void setAnimals(const RecordList &animals);

    RecordList m_events;
    RecordList m_animals;
    RecordGroups m_animalsById;
    QString m_readError;
};

} // namespace veldra
