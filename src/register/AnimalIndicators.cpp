#include "register/AnimalIndicators.h"

#include "core/Numbers.h"
#include "core/Species.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

AnimalIndicators AnimalIndicators::of(const RecordList &animals)
{
    AnimalIndicators indicators;
    QSet<QString> species;
    indicators.total = int(animals.size());
    for (const Record &animal : animals) {
        const QString status = valueText(animal.value(u"statut"_s));
        if (status != statusPresent) {
            ++indicators.exits;
            if (status == u"Mort"_s)
                ++indicators.dead;
            continue;
        }
        ++indicators.present;
        species.insert(valueText(animal.value(u"espece"_s)));
        const QString sex = valueText(animal.value(u"sexe"_s));
        if (sex == u"Femelle"_s)
            ++indicators.presentFemales;
        else if (sex == u"Mâle"_s)
            ++indicators.presentMales;
    }
    indicators.presentSpecies = int(species.size());
    return indicators;
}

double AnimalIndicators::mortalityPercent() const
{
    return total == 0 ? 0.0 : double(dead) / total * 100.0;
}

QString AnimalIndicators::presentCaption() const
{
    return u"%1 espèce(s)"_s.arg(present == 0 ? 0 : presentSpecies);
}

QString AnimalIndicators::exitsCaption() const
{
    return u"dont %1 mort(s) · mortalité %2 %"_s.arg(formatNumber(dead, 0),
                                                     formatNumber(mortalityPercent(), 1));
}

} // namespace veldra
