#pragma once

#include "core/Record.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace veldra {

// Livestock units of the present animals, totalled per herd once, for screens
// that show the load of many herds or pastures. Answers equal
// herdLivestockUnits over the same animals.
class LivestockUnitsByHerd
{
public:
    LivestockUnitsByHerd() = default;
    explicit LivestockUnitsByHerd(const RecordList &animals);

    double unitsOf(const QString &herdId) const;
    double unitsFor(const QSet<QString> &herdIds) const;
    // The same in exact hundredths of a unit (the coefficients have two
    // decimals), for loads compared with a capacity.
    qint64 hundredthsOf(const QString &herdId) const { return m_hundredthsByHerd.value(herdId); }

private:
    QHash<QString, qint64> m_hundredthsByHerd;
};

} // namespace veldra
