/*
 * Counts a herd's present animals by sex and age in one pass over the register, and formats a
 * member's table cells.
 */
#include "register/HerdComposition.h"

#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

HerdComposition HerdComposition::of(const QString &herdId, const RecordList &animals, const QString &today)
{
    HerdComposition composition;
    // Without this return, an empty id would match the animals that belong to no herd and present
    // them as one.
    if (herdId.isEmpty())
        return composition;
    for (const Record &animal : animals) {
        if (animal.text("troupeauId"_L1) != herdId
            || animal.text("statut"_L1) != statusPresent)
            continue;
        composition.members.append(animal);
        // Another or missing sex counts in neither figure, so females plus males can be less than
        // present().
        const QString sex = animal.text("sexe"_L1);
        if (sex == "Femelle"_L1)
            ++composition.females;
        else if (sex == u"Mâle")
            ++composition.males;
        const std::optional<int> age = daysBetween(valueText(animal, "dateNaissance"_L1), today);
        // An animal 364 days old is young, one of 365 days is not.
        if (age && *age < 365)
            ++composition.young;
    }
    return composition;
}

QStringList HerdComposition::memberCells(const Record &animal, const QString &today)
{
    const QString breed = valueText(animal, "race"_L1);
    return {animalLabel(animal), breed.isEmpty() ? u"—"_s : breed, valueText(animal, "sexe"_L1),
            formatAge(valueText(animal, "dateNaissance"_L1), today),
            formatDate(animal.text("dateEntree"_L1))};
}

} // namespace veldra
