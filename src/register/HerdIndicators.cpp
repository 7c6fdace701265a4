/*
 * Turns the herds and the per-herd head counts into the figures of the register's cards, then
 * formats them as text. Animals given as records are first counted by HerdHeadcounts, so both
 * compute() forms share one calculation. The value methods only format fields that compute() has
 * already filled.
 */
#include "register/HerdIndicators.h"

#include "core/Numbers.h"
#include "register/HerdStatus.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

HerdIndicators HerdIndicators::compute(const RecordList &herds, const RecordList &animals)
{
    return compute(herds, HerdHeadcounts(animals));
}

HerdIndicators HerdIndicators::compute(const RecordList &herds, const HerdHeadcounts &headcounts)
{
    HerdIndicators indicators;
    // A herd with an empty or repeated id still counts here and in `active`; only its animals are
    // left out below.
    indicators.herds = int(herds.size());
    QSet<QString> counted;
    counted.reserve(herds.size());
    qint64 hundredths = 0;
    for (const Record &herd : herds) {
        if (herd.text("statut"_L1) == HerdStatus::active)
            ++indicators.active;
        // An empty id would adopt every animal without a herd; a repeated
        // one would count its animals twice.
        const QString id = herd.text("id"_L1);
        if (id.isEmpty() || counted.contains(id))
            continue;
        counted.insert(id);
        const HerdHeadcounts::Counts counts = headcounts.of(id);
        indicators.headcount += counts.present;
        hundredths += counts.ubtHundredths;
    }
    indicators.livestockUnits = hundredths / 100.0;
    // With 10 present animals, 4 in herd A and 3 in herd B, this leaves 3: those without a herd or
    // whose herd is not listed.
    indicators.unassigned = headcounts.presentTotal() - indicators.headcount;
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
