/*
 * Holds the fixed figures of each species and looks them up by name. The list of names is derived
 * from the table in the same order, so an index found in one is valid in the other. The last row
 * is the fallback for unknown names and must therefore stay last.
 */
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

const QList<SpeciesInfo> &speciesTable()
{
    static const QList<SpeciesInfo> table = {
        {u"Bovin"_s,
         283,
         80,
         {u"Azawak"_s, u"Zébu Bororo (M'Bororo)"_s, u"Djelli"_s, u"Goudali"_s, u"Kouri"_s, u"N'Dama"_s,
          u"Holstein"_s, u"Croisé"_s}},
        {u"Ovin"_s,
         150,
         15,
         {u"Oudah (Bali-Bali)"_s, u"Ara-Ara"_s, u"Balami"_s, u"Koundoum"_s, u"Touabire"_s, u"Peul"_s,
          u"Croisé"_s}},
        {u"Caprin"_s,
         150,
         15,
         {u"Chèvre rousse de Maradi"_s, u"Chèvre du Sahel"_s, u"Chèvre naine"_s, u"Croisé"_s}},
        {u"Camelin"_s, 390, 100, {u"Azarghaf"_s, u"Manga"_s, u"Yoria"_s, u"Dromadaire du Sahel"_s}},
        {u"Équin"_s, 340, 100, {u"Barbe"_s, u"Dongolaw"_s, u"Arabe-Barbe"_s}},
        {u"Asin"_s, 365, 50, {u"Âne du Sahel"_s}},
        {u"Porcin"_s, 114, 30, {u"Large White"_s, u"Porc local"_s, u"Croisé"_s}},
        {u"Volaille"_s,
         21,
         1,
         {u"Poule locale"_s, u"Pintade"_s, u"Pondeuse"_s, u"Poulet de chair"_s, u"Canard"_s}},
        {u"Lapin"_s, 31, 2, {u"Lapin local"_s, u"Néo-Zélandais"_s, u"Californien"_s}},
        {u"Autre"_s, 150, 10, {}},
    };
    return table;
}

const QStringList &speciesNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const SpeciesInfo &info : speciesTable())
            list.append(info.name);
        return list;
    }();
    return names;
}

QString normaliseSpecies(const QString &species)
{
    // The comparison is exact: "bovin" or "Bovin " with a space gives "Autre".
    return speciesNames().contains(species) ? species : speciesNames().constLast();
}

QString normaliseSpecies(const QJsonValue &value)
{
    // A number, a null or a missing value becomes an empty string, which is no species name, and
    // so ends as "Autre".
    return normaliseSpecies(value.isString() ? value.toString() : QString());
}

const SpeciesInfo &speciesInfo(const QString &species)
{
    // "Ovin" is found at index 1; "ovin" gives -1, so the row taken is 10 - 1 = 9, "Autre".
    const qsizetype index = speciesNames().indexOf(species);
    return speciesTable().at(index < 0 ? speciesTable().size() - 1 : index);
}

int gestationDays(const QString &species)
{
    return speciesInfo(species).gestationDays;
}

double livestockUnitCoefficient(const QString &species)
{
    // Hundredths become units here: 80 for "Bovin" gives 0.8.
    return speciesInfo(species).ubt();
}

QStringList breedSuggestions(const QString &species)
{
    return speciesInfo(species).breeds;
}

const QStringList &exitReasons()
{
    static const QStringList reasons = {u"Vendu"_s, u"Mort"_s, u"Abattu"_s, u"Perdu"_s, u"Réformé"_s};
    return reasons;
}

} // namespace veldra
