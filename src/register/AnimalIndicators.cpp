/*
 * Tallies the register's animals for its summary cards, splitting them into present and exited so
 * that total equals present plus exits.
 */
#include "register/AnimalIndicators.h"

#include "core/Numbers.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

AnimalIndicators AnimalIndicators::of(const RecordList &animals)
{
    AnimalIndicators indicators;
    for (const Record &animal : animals)
        indicators.add(valueText(animal, u"statut"_s), valueText(animal, u"espece"_s),
                       valueText(animal, u"sexe"_s));
    indicators.finish();
    return indicators;
}

void AnimalIndicators::add(const QString &statut, const QString &espece, const QString &sexe)
{
    ++total;
    if (statut != statusPresent) {
        ++exits;
        if (statut == u"Mort"_s)
            ++dead;
        // Exited animals stay out of the species and sex counts.
        return;
    }
    ++present;
    m_species.insert(espece);
    // Another or empty sex counts in present only, so females plus males can be fewer than
    // present.
    if (sexe == u"Femelle"_s)
        ++presentFemales;
    else if (sexe == u"Mâle"_s)
        ++presentMales;
}

double AnimalIndicators::mortalityPercent() const
{
    // The cast avoids integer division: 3 dead of 40 records gives 7.5, not 0.
    return total == 0 ? 0.0 : double(dead) / total * 100.0;
}

QString AnimalIndicators::presentCaption() const
{
    return u"%1 espèce(s)"_s.arg(presentSpecies);
}

QString AnimalIndicators::exitsCaption() const
{
    return u"dont %1 mort(s) · mortalité %2 %"_s.arg(formatNumber(dead, 0),
                                                     formatNumber(mortalityPercent(), 1));
}

} // namespace veldra
