/*
 * Selects the animals that may be moved into a herd and words the dialog's count and button,
 * without changing a record.
 */
#include "register/HerdAssignment.h"

#include "core/Numbers.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra::HerdAssignment {

RecordList candidates(const Record &herd, const RecordList &animals)
{
    const QString herdId = valueText(herd, "id"_L1);
    const QString species = valueText(herd, "espece"_L1);
    RecordList offered;
    for (const Record &animal : animals) {
        // The three tests compare exact texts. The herd needs an id: with an empty one, animals
        // whose `troupeauId` is empty would be left out.
        if (animal.text("statut"_L1) == statusPresent
            && valueText(animal, "espece"_L1) == species
            && animal.text("troupeauId"_L1) != herdId)
            offered.append(animal);
    }
    return offered;
}

QString countLine(const Record &herd, int candidates)
{
    return u"Animaux présents de l’espèce %1 hors de ce troupeau : %2"_s.arg(
        valueText(herd, "espece"_L1), formatNumber(candidates, 0));
}

QString confirmLabel(int ticked)
{
    return u"Affecter %1 animal(aux)"_s.arg(ticked);
}

} // namespace veldra::HerdAssignment
