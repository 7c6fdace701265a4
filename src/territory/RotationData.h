#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"
#include "territory/PastureOccupancy.h"

#include <QHash>
#include <QString>

namespace veldra {

// What the rotation screen reads when it opens: the rotations, the pastures,
// the herds and, through the occupancy, the livestock units of each herd's
// present animals; with the pastures and herds looked up by id and each
// herd's open rotation found in one walk.
class RotationData
{
public:
    RotationData() = default;
    RotationData(const RecordList &rotations, const RecordList &pastures, const RecordList &herds,
                 const RecordList &animals);

    // Reads the four collections (from the store's cache when it holds them).
    // When one cannot be read, readError() says so and nothing may be
    // written from the lists.
    static RotationData load(const RecordStore &store);

    const RecordList &rotations() const { return m_occupancy.rotations(); }
    const RecordList &pastures() const { return m_pastures; }
    const RecordList &herds() const { return m_herds; }
    const PastureOccupancy &occupancy() const { return m_occupancy; }
    // "Lecture des données impossible : …" when load() failed.
    const QString &readError() const { return m_readError; }

    // Takes the lists an operation wrote.
    void setLists(const RecordList &rotations, const RecordList &herds);

    // Look-ups by id; null when absent or the id is empty.
    const Record *pasture(const QString &id) const;
    const Record *herd(const QString &id) const;
    const Record *rotation(const QString &id) const;
    // The herd's open rotation (the first in list order); null when it has none.
    const Record *openRotationOf(const QString &herdId) const;

    // A member of the pasture or herd a rotation names; "—" when it is gone.
    QString pastureName(const Record &rotation) const;
    QString herdName(const Record &rotation) const;

private:
    void index();

    RecordList m_pastures;
    RecordList m_herds;
    PastureOccupancy m_occupancy;
    RecordGroups m_pasturesById;
    RecordGroups m_herdsById;
    RecordGroups m_rotationsById;
    QHash<QString, qsizetype> m_openByHerd;
    QString m_readError;
};

} // namespace veldra
