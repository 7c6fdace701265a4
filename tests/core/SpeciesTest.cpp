/*
 * Pins the species reference data and the rule for unknown species. The table, the list of names
 * and the lookups by name must agree, and a name that is not in the table is answered with the
 * figures of Autre.
 */
#include "core/Species.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

TEST(Species, ReferenceTableInSelectorOrder)
{
    struct Row
    {
        QString name;
        int gestation;
        double ubt;
        qsizetype breeds;
    };
    const Row rows[] = {
        {u"Bovin"_s, 283, 0.8, 8},  {u"Ovin"_s, 150, 0.15, 7},    {u"Caprin"_s, 150, 0.15, 4},
        {u"Camelin"_s, 390, 1, 4},  {u"Équin"_s, 340, 1, 3},      {u"Asin"_s, 365, 0.5, 1},
        {u"Porcin"_s, 114, 0.3, 3}, {u"Volaille"_s, 21, 0.01, 5}, {u"Lapin"_s, 31, 0.02, 3},
        {u"Autre"_s, 150, 0.1, 0},
    };
    // The loop runs over the table and indexes rows with the same position, so unequal sizes would
    // read past the end.
    ASSERT_EQ(speciesTable().size(), std::size(rows));
    for (qsizetype i = 0; i < speciesTable().size(); ++i) {
        const SpeciesInfo &info = speciesTable().at(i);
        EXPECT_EQ(info.name, rows[i].name);
        EXPECT_EQ(speciesNames().at(i), rows[i].name);
        EXPECT_EQ(info.gestationDays, rows[i].gestation) << info.name.toStdString();
        // The coefficients are compared exactly, without a tolerance, so ubt must return the very
        // double written here.
        EXPECT_EQ(info.ubt(), rows[i].ubt) << info.name.toStdString();
        EXPECT_EQ(info.breeds.size(), rows[i].breeds) << info.name.toStdString();
    }
    EXPECT_EQ(breedSuggestions(u"Bovin"_s),
              (QStringList{u"Azawak"_s, u"Zébu Bororo (M'Bororo)"_s, u"Djelli"_s, u"Goudali"_s, u"Kouri"_s,
                           u"N'Dama"_s, u"Holstein"_s, u"Croisé"_s}));
    EXPECT_EQ(breedSuggestions(u"Caprin"_s).constFirst(), u"Chèvre rousse de Maradi"_s);
    EXPECT_EQ(breedSuggestions(u"Asin"_s), QStringList{u"Âne du Sahel"_s});
    EXPECT_EQ(breedSuggestions(u"Lapin"_s).at(1), u"Néo-Zélandais"_s);
    EXPECT_EQ(exitReasons(), (QStringList{u"Vendu"_s, u"Mort"_s, u"Abattu"_s, u"Perdu"_s, u"Réformé"_s}));
    EXPECT_EQ(statusPresent, u"Présent"_s);
}

TEST(Species, UnknownSpeciesFallBackToAutre)
{
    // Names match exactly: a missing accent, a leading space or a value that is not a text gives
    // Autre, even an array that contains Bovin.
    EXPECT_EQ(normaliseSpecies(QJsonValue(u"Équin"_s)), u"Équin"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue(u"equin"_s)), u"Autre"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue(u" Bovin"_s)), u"Autre"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue(u""_s)), u"Autre"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue(3)), u"Autre"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue(QJsonArray{u"Bovin"_s})), u"Autre"_s);
    EXPECT_EQ(normaliseSpecies(QJsonValue()), u"Autre"_s);
    // Chat has no row, so it gets the values of Autre: 150 days, 0.1 and no breeds.
    EXPECT_EQ(gestationDays(u"Chat"_s), 150);
    EXPECT_EQ(livestockUnitCoefficient(u"Chat"_s), 0.1);
    EXPECT_TRUE(breedSuggestions(u"Chat"_s).isEmpty());
}
