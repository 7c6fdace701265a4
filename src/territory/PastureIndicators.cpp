/*
 * Sums the figures of the cards in one pass over the given pastures, using exact decimals so that
 * adding many areas brings no rounding drift.
 */
#include "territory/PastureIndicators.h"

namespace veldra {

namespace {

// A member read as an exact number; 0 when it is not one or the sum would
// leave the exact range.
Decimal addNumber(const Decimal &total, const Record &record, const RecordKey &key)
{
    const std::optional<Decimal> value = record.value(key).isDouble() ? Decimal::fromRecord(record, key)
                                                                      : std::nullopt;
    if (!value)
        return total;
    // A value that would overflow the total is left out alone; later ones can still be added.
    return total.plus(*value).value_or(total);
}

} // namespace

PastureIndicators PastureIndicators::of(const RecordList &pastures)
{
    static const RecordKey superficie(u"superficie");
    static const RecordKey capacite(u"capaciteUBT");
    static const RecordKey statut(u"statut");
    static const RecordKey pointEau(u"pointEau");
    static const RecordKey type(u"type");
    PastureIndicators figures;
    figures.pastures = int(pastures.size());
    for (const Record &pasture : pastures) {
        figures.area = addNumber(figures.area, pasture, superficie);
        if (pasture.textEquals(statut, u"Actif"))
            figures.capacity = addNumber(figures.capacity, pasture, capacite);
        // One condition covers both cases, so a pasture that has water and is itself a water point
        // counts once.
        if (pasture.textEquals(pointEau, u"Oui") || pasture.textEquals(type, u"Point d'eau"))
            ++figures.waterPoints;
    }
    return figures;
}

} // namespace veldra
