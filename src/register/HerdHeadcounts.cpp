#include "register/HerdHeadcounts.h"

#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

HerdHeadcounts::HerdHeadcounts(const RecordList &animals)
{
    for (const Record &animal : animals) {
        if (animal.value("statut"_L1).toString() != statusPresent)
            continue;
        ++m_presentTotal;
        const QString herdId = animal.value("troupeauId"_L1).toString();
        if (herdId.isEmpty())
            continue;
        Counts &counts = m_counts[herdId];
        ++counts.present;
        if (animal.value("sexe"_L1).toString() == "Femelle"_L1)
            ++counts.females;
        counts.ubtHundredths += speciesInfo(normaliseSpecies(animal.value("espece"_L1))).ubtHundredths;
    }
}

} // namespace veldra
