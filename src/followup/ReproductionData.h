#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"
#include "followup/ReproductionFacts.h"
#include "followup/ReproductionIndicators.h"

#include <QHash>
#include <QList>
#include <QString>

#include <future>
#include <memory>
#include <vector>

namespace veldra {

class RegisterIdentifiers;

// What the reproduction screen reads when it opens: the breeding events, in
// the table's order with the figures of its cards, and the animal register
// grouped once (by id, and the present females and males by species) so
// that a row's female, male and young and the mating form's choices cost a
// look-up each. The register is grouped on a second thread while the events
// are put in order.
class ReproductionData
{
public:
    ReproductionData() = default;
    ReproductionData(const RecordList &events, const RecordList &animals, const QString &today);

    // Reads both collections. When one of them cannot be read, readError()
    // says so and no change may be written from the lists.
    static ReproductionData load(const RecordStore &store, const QString &today);
    // Reads the animal register again (the dialogs work on the register as
    // it is when they open). The same register costs nothing; records put
    // at its head (births, purchases) are grouped alone; any other change
    // groups it again. A failed read sets readError().
    void refreshAnimals(const RecordStore &store);

    const RecordList &events() const { return m_events; }
    // What was read of each event, in the order of events().
    const std::vector<EventFacts> &facts() const { return m_facts.facts(); }
    // The events as the table lists them (ReproductionRegister::tableOrder)
    // and the figures at the day given, both made again with each new list.
    const RecordList &tableOrder() const { return m_tableOrder; }
    const ReproductionIndicators &figures() const { return m_figures; }
    const RecordList &animals() const { return m_animals.list; }
    // "Lecture des données impossible : …" when a read failed.
    const QString &readError() const { return m_readError; }

    // Takes the list an operation wrote.
    void setEvents(const RecordList &events);

    // Starts making, on a second thread, the identifiants of the register
    // as it is now, for the outcome form that opens: an outcome is saved
    // without walking the register. Kept from one outcome to the next.
    void prepareIdentifiers();
    // The identifiants of `animals` (the register read again): those
    // prepared when made from that list or from it less records put at its
    // head, else a walk of `animals`.
    std::shared_ptr<const RegisterIdentifiers> identifiersFor(const RecordList &animals) const;

    // The animal of that id (any status); null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    // Positions in animals() of the present females, and of the present
    // males of the female's species (every present male without a female).
    QList<qsizetype> presentFemales() const;
    QList<qsizetype> presentMales(const Record *female) const;

private:
    // What the register says of each animal, read in the grouping walk.
    struct Kind
    {
        bool present = false;
        qint8 sex = 0; // 1 "Femelle", 2 "Mâle", 0 other
        qint16 species = -1; // in speciesIds
    };
    // The register grouped: by id as it was first grouped, plus the records
    // put at its head since.
    struct Animals
    {
        RecordList list;
        RecordGroups grouped;
        qsizetype headCount = 0;
        RecordGroups head;
        // One per animal, in register order; read at the first need (the
        // mating form), not at the opening.
        mutable std::vector<Kind> kinds;
        mutable bool kindsRead = false;
        mutable QHash<QByteArray, qint16> speciesIds;

        static Animals of(const RecordList &animals);
        Kind kindOf(const Record &animal) const;
        const std::vector<Kind> &readKinds() const;
        // `list` gained `count` records at its head.
        void addHead(const RecordList &animals, qsizetype count);
    };

    QString m_today;
    RecordList m_events;
    EventFactsList m_facts;
    RecordList m_tableOrder;
    ReproductionIndicators m_figures;
    Animals m_animals;
    std::shared_future<std::shared_ptr<const RegisterIdentifiers>> m_identifiers;
    QString m_readError;
};

} // namespace veldra
