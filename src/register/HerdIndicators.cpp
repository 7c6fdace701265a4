#include "register/HerdIndicators.h"

#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "register/HerdStatus.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

HerdIndicators HerdIndicators::compute(const RecordList &herds, const RecordList &animals)
{
    HerdIndicators indicators;
    QSet<QString> herdIds;
    herdIds.reserve(herds.size());
    for (const Record &herd : herds) {
        // An empty id would make every animal without a herd look assigned.
        const QString id = herd.value("id"_L1).toString();
        if (!id.isEmpty())
            herdIds.insert(id);
        if (herd.value("statut"_L1).toString() == HerdStatus::active)
            ++indicators.active;
    }
    indicators.herds = int(herds.size());
    for (const Record &animal : animals) {
        if (animal.value("statut"_L1).toString() != statusPresent)
            continue;
        if (herdIds.contains(animal.value("troupeauId"_L1).toString()))
            ++indicators.headcount;
        else
            ++indicators.unassigned;
    }
    indicators.livestockUnits = herdLivestockUnits(herdIds, animals);
    return indicators;
}

QString HerdIndicators::herdsValue() const
{
    return formatNumber(herds, 0);
}

QString HerdIndicators::activeCaption() const
{
    return u"%1 actif(s)"_s.arg(formatNumber(active, 0));
}

QString HerdIndicators::headcountValue() const
{
    return formatNumber(headcount, 0);
}

QString HerdIndicators::livestockUnitsValue() const
{
    return formatNumber(livestockUnits, 1) + u" UBT"_s;
}

QString HerdIndicators::unassignedValue() const
{
    return formatNumber(unassigned, 0);
}

} // namespace veldra
