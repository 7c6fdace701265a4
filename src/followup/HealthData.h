#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"

#include <QHash>
#include <QString>

namespace veldra {

// What the health screen reads when it opens: the interventions, the animals
// and the herds, with the look-ups its rows, its form and its checks need
// (animals and herds by id, present animals per herd), made once.
class HealthData
{
public:
    HealthData() = default;
    HealthData(const RecordList &interventions, const RecordList &animals, const RecordList &herds);

    // Reads the three collections. When one of them cannot be read,
    // readError() says so and no change may be written from the lists.
    static HealthData load(const RecordStore &store);

    const RecordList &interventions() const { return m_interventions; }
    const RecordList &animals() const { return m_animals; }
    const RecordList &herds() const { return m_herds; }
    // "Lecture des données impossible : …" when load() failed.
    const QString &readError() const { return m_readError; }

    // Takes the list an operation wrote.
    void setInterventions(const RecordList &interventions) { m_interventions = interventions; }

    // Look-ups by id (any status); null when absent or the id is empty.
    const Record *animal(const QString &id) const;
    const Record *herd(const QString &id) const;
    // Animals with `statut` "Présent" whose `troupeauId` is this herd.
    int presentIn(const QString &herdId) const { return m_presentByHerd.value(herdId); }
    // Positions in animals() of those with this id, and of those in this herd (any status).
    QList<qsizetype> animalPositions(const QString &id) const { return m_animalsById.positionsOf(id); }
    QList<qsizetype> animalPositionsInHerd(const QString &herdId) const
    {
        return m_animalsByHerd.positionsOf(herdId);
    }

    // The target label: animalLabel of the animal ("Animal non retrouvé"
    // when it is gone), or "{herd name} ({nbAnimaux} tête(s))" with
    // "Troupeau non retrouvé" for a herd that is gone.
    QString targetLabel(const Record &intervention) const;

private:
    RecordList m_interventions;
    RecordList m_animals;
    RecordList m_herds;
    RecordGroups m_animalsById;
    RecordGroups m_herdsById;
    RecordGroups m_animalsByHerd;
    QHash<QString, int> m_presentByHerd;
    QString m_readError;
};

} // namespace veldra
