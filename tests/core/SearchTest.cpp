/*
 * Checks that stored fields and typed text meet in the same form. Fields are lower-cased and
 * joined by single spaces into one haystack; the query is trimmed and lower-cased, then looked for
 * inside it, accents and inner spaces counting.
 */
#include "core/Search.h"
#include "core/SearchQuery.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

TEST(Search, FrenchLowerCase)
{
    EXPECT_EQ(frenchLower(u"ÉLODIE À L’ŒUF ÇÀ Ÿ"_s), u"élodie à l’œuf çà ÿ"_s);
}

TEST(Search, QueryIsTrimmedLowerCasedAndLooksAcrossJoinedFields)
{
    const QString row
        = searchHaystack({u"ANI-0012"_s, u"NE-0452-1187"_s, u"Baaba"_s, u"Zébu Bororo (M'Bororo)"_s});
    struct Case
    {
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {u""_s, true},
        {u"   "_s, true},
        {u"  BAABA "_s, true},
        {u"zébu"_s, true},
        {u"ZÉBU"_s, true},
        {u"zebu"_s, false},
        {u"1187 baaba"_s, true}, // fields are joined by a single space
        {u"1187  baaba"_s, false},
        {u"ani-0013"_s, false},
    };
    for (const Case &c : cases) {
        const SearchQuery query(c.typed);
        EXPECT_EQ(query.matches(row), c.matches) << c.typed.toStdString();
        // Separate fields must give the same answer as the joined row, including matches that run
        // across two fields.
        EXPECT_EQ(
            query.matchesFields({u"ANI-0012"_s, u"NE-0452-1187"_s, u"Baaba"_s, u"Zébu Bororo (M'Bororo)"_s}),
            c.matches);
    }
    EXPECT_TRUE(SearchQuery().matches(QString()));
}

TEST(Search, HaystackFromRecordFields)
{
    const Record record{{u"code"_s, u"PES-0003"_s}, {u"poids"_s, 312.5}, {u"nom"_s, u"Éclair"_s}};
    // The absent field still adds its separator, hence the two spaces before 312.5.
    const QString haystack = searchHaystack(record, {u"code"_s, u"absent"_s, u"poids"_s, u"nom"_s});
    EXPECT_EQ(haystack, u"pes-0003  312.5 éclair"_s);
    EXPECT_TRUE(SearchQuery(u"312.5 ÉCL"_s).matches(haystack));
}
