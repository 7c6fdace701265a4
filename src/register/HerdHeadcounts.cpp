#include "register/HerdHeadcounts.h"

#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

HerdHeadcounts::HerdHeadcounts(const RecordList &animals)
{
    for (const Record &animal : animals) {
        if (animal.text("statut"_L1) != statusPresent)
            continue;
        ++m_presentTotal;
        const QString herdId = animal.text("troupeauId"_L1);
        if (herdId.isEmpty())
            continue;
        Counts &counts = m_counts[herdId];
        ++counts.present;
        if (animal.text("sexe"_L1) == "Femelle"_L1)
            ++counts.females;
        counts.ubtHundredths += speciesInfo(normaliseSpecies(animal.text("espece"_L1))).ubtHundredths;
    }
}

} // namespace veldra
