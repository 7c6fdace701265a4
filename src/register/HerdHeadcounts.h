#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// Present animals counted per herd in one pass over the animals, for the
// rows and the indicators of the register. Reading a field of a stored
// record is the costly part with 100 000 animals, so each is read once here.
class HerdHeadcounts
{
public:
    struct Counts
    {
        int present = 0;
        int females = 0; // `sexe` "Femelle"
        qint64 ubtHundredths = 0; // livestock units, by normaliseSpecies
        int others() const { return present - females; }
    };

    HerdHeadcounts() = default;
    explicit HerdHeadcounts(const RecordList &animals);

    // Counts of the present animals whose `troupeauId` is this id.
    Counts of(const QString &herdId) const { return m_counts.value(herdId); }
    // Every present animal, with or without a herd.
    int presentTotal() const { return m_presentTotal; }

private:
    QHash<QString, Counts> m_counts;
    int m_presentTotal = 0;
};

} // namespace veldra
