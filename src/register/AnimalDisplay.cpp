/*
 * Turns stored animal records into the short texts and the badge that represent an animal on
 * screen. Parent, herd and weight texts are looked up in AnimalRegisterData through ids held in
 * the animal's record, so they follow the data passed in at each call; nothing is kept here. A
 * missing value becomes "—", except in the withdrawal line, which stays empty.
 */
#include "register/AnimalDisplay.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "register/AnimalRegisterData.h"

using namespace Qt::StringLiterals;

namespace veldra::AnimalDisplay {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

// The lookup can fail, or find a parent whose identifiant is empty; both end in "—", so the ♀ and
// ♂ lines have something after the sign.
QString parentIdentifiant(const AnimalRegisterData &data, const Record &animal, const QString &field)
{
    const Record *parent = data.animal(text(animal, field));
    const QString identifiant = parent ? text(*parent, u"identifiant"_s) : QString();
    return identifiant.isEmpty() ? u"—"_s : identifiant;
}

} // namespace

QString speciesBadge(const QString &species)
{
    // The comparison is exact, accents and case included: "Équin" gives 🐴, while "Equin" would
    // fall through to 🐄.
    if (species == u"Volaille"_s)
        return u"🐔"_s;
    if (species == u"Ovin"_s)
        return u"🐑"_s;
    if (species == u"Caprin"_s)
        return u"🐐"_s;
    if (species == u"Camelin"_s)
        return u"🐪"_s;
    if (species == u"Équin"_s || species == u"Asin"_s)
        return u"🐴"_s;
    if (species == u"Porcin"_s)
        return u"🐖"_s;
    if (species == u"Lapin"_s)
        return u"🐇"_s;
    return u"🐄"_s;
}

QString subtitle(const Record &animal)
{
    const QString name = text(animal, u"nom"_s);
    if (!name.isEmpty())
        return name;
    const QString marks = text(animal, u"signes"_s);
    return marks.isEmpty() ? u"—"_s : marks;
}

QString motherLine(const AnimalRegisterData &data, const Record &animal)
{
    return u"♀ "_s + parentIdentifiant(data, animal, u"mereId"_s);
}

QString fatherLine(const AnimalRegisterData &data, const Record &animal)
{
    return u"♂ "_s + parentIdentifiant(data, animal, u"pereId"_s);
}

QString herdName(const AnimalRegisterData &data, const Record &animal)
{
    const Record *herd = data.herd(text(animal, u"troupeauId"_s));
    const QString name = herd ? text(*herd, u"nom"_s) : QString();
    return name.isEmpty() ? u"—"_s : name;
}

QString lastWeight(const AnimalRegisterData &data, const Record &animal)
{
    const GrowthSummary growth = data.growthOf(text(animal, u"id"_s));
    // Without a weighing there is nothing to dereference, so this test must come before the weight
    // is read.
    if (!growth.last)
        return u"—"_s;
    return formatNumber(growth.last->value(u"poids"_s).toDouble(), 1) + u" kg"_s;
}

QString withdrawalLine(const AnimalRegisterData &data, const Record &animal, const QString &reference)
{
    const QString end = data.withdrawalEnd(animal, reference);
    return end.isEmpty() ? QString() : u"Attente → "_s + formatDate(end);
}

} // namespace veldra::AnimalDisplay
