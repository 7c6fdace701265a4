#include "core/LivestockUnitsByHerd.h"

#include "core/Species.h"

namespace veldra {

LivestockUnitsByHerd::LivestockUnitsByHerd(const RecordList &animals)
{
    for (const Record &animal : animals) {
        if (!animal.textEquals(QLatin1String("statut"), statusPresent))
            continue;
        m_hundredthsByHerd[animal.text(QLatin1String("troupeauId"))]
            += speciesInfo(normaliseSpecies(animal.text(QLatin1String("espece")))).ubtHundredths;
    }
}

double LivestockUnitsByHerd::unitsOf(const QString &herdId) const
{
    return m_hundredthsByHerd.value(herdId) / 100.0;
}

double LivestockUnitsByHerd::unitsFor(const QSet<QString> &herdIds) const
{
    qint64 hundredths = 0;
    for (const QString &herdId : herdIds)
        hundredths += m_hundredthsByHerd.value(herdId);
    return hundredths / 100.0;
}

} // namespace veldra
