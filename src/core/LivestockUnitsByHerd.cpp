#include "core/LivestockUnitsByHerd.h"

#include "core/Species.h"

#include <QJsonValue>

namespace veldra {

LivestockUnitsByHerd::LivestockUnitsByHerd(const RecordList &animals)
{
    for (const Record &animal : animals) {
        if (animal.value(QLatin1String("statut")).toString() != statusPresent)
            continue;
        const QJsonValue herdId = animal.value(QLatin1String("troupeauId"));
        const QString herd = herdId.isString() ? herdId.toString() : QString();
        m_hundredthsByHerd[herd]
            += speciesInfo(normaliseSpecies(animal.value(QLatin1String("espece")))).ubtHundredths;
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
