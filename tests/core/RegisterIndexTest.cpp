/*
 * Fills a RegisterIndex with small lists of herds and checks which records it keeps and in what
 * order. An index is set up with a function that builds the search text, plus named choices and
 * orders; it then takes records, a typed search, a choice and an order, and is read back as
 * positions or as records. The later tests compare shortcuts with the plain way: a partial update
 * with an index built anew, and search texts made ahead with the index's own.
 */
#include "core/RegisterIndex.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

Record herd(const QString &id, const QString &name, const QString &status, const QString &date = {})
{
    return Record{{u"id"_s, id}, {u"nom"_s, name}, {u"statut"_s, status}, {u"date"_s, date}};
}

// Joining the ids lets one comparison check both which records came back and their order.
QString idsOf(const RecordList &records)
{
    QStringList ids;
    for (const Record &r : records)
        ids.append(r.text(u"id"));
    return ids.join(u',');
}

// The search text holds the id and the name, so typing a status does not match the statut field.
// The text given to whereText serves both as the name passed to choose and as the value the field
// must hold: choosing Actif keeps the records whose statut is Actif.
RegisterIndex herdIndex()
{
    RegisterIndex index([](const Record &r, SearchText &text) { text.add(r, u"id").add(r, u"nom"); });
    index.addFilter(u"statut"_s, {RegisterIndex::Choice::all(u"Tous"_s),
                                  RegisterIndex::Choice::whereText(u"Actif"_s, u"statut"),
                                  RegisterIndex::Choice::whereText(u"Dissous"_s, u"statut")});
    return index;
}

} // namespace

// Records sharing an id (restored data) are told apart: the index works by
// position, and one record checked on its own answers as the list does.
TEST(RegisterIndex, SearchAndChoicesCombineByPositionAndAgreeWithMatch)
{
    const RecordList herds = {herd(u"h1"_s, u"Zébus de Dakoro"_s, u"Actif"_s),
                              herd(u"h1"_s, u"Moutons"_s, u"Dissous"_s),
                              herd(u"h2"_s, u"ÉLITE"_s, u"Actif"_s)};
    RegisterIndex index = herdIndex();
    index.setRecords(herds);
    struct Case
    {
        QString typed, status;
        QList<qsizetype> positions;
    };
    // An unknown choice keeps everything instead of leaving the previous one in force: the case
    // before it chose Actif, which would give positions 0 and 2, yet all three are expected. The
    // search h1 zébus finds record 0 because its text reads h1 zébus de dakoro.
    const Case cases[] = {
        {u""_s, u"Tous"_s, {0, 1, 2}},       {u"  moutons "_s, u"Tous"_s, {1}},
        {u"élite"_s, u"Tous"_s, {2}},         {u"h1"_s, u"Actif"_s, {0}},
        {u"h1 zébus"_s, u"Tous"_s, {0}},      {u""_s, u"Dissous"_s, {1}},
        {u"moutons"_s, u"Actif"_s, {}},       {u""_s, u"inconnu"_s, {0, 1, 2}},
        // Fields are joined by one space, so a search does not run from one into the next.
        {u"h1zébus"_s, u"Tous"_s, {}},
    };
    for (const Case &c : cases) {
        index.setSearch(c.typed);
        index.choose(u"statut"_s, c.status);
        EXPECT_EQ(index.matchingPositions(), c.positions) << c.typed.toStdString() << c.status.toStdString();
        // match gets the record without its position. For h1 with Actif it must accept record 0
        // and refuse record 1, though both carry the id h1.
        for (qsizetype i = 0; i < herds.size(); ++i)
            EXPECT_EQ(index.match(herds.at(i)), c.positions.contains(i)) << c.typed.toStdString() << i;
    }
}

// What was prepared for a list (search texts, what a choice keeps, the
// order) is dropped when new records come, including in copies taken before.
TEST(RegisterIndex, NewRecordsAreSearchedAndFilteredAnew)
{
    RegisterIndex index = herdIndex();
    index.setRecords({herd(u"a"_s, u"Zébus"_s, u"Actif"_s)});
    index.setSearch(u"zébus"_s);
    index.choose(u"statut"_s, u"Actif"_s);
    ASSERT_EQ(idsOf(index.matching()), u"a"_s);
    const RegisterIndex before = index;

    // The search and the choice outlive the new list: a is now Dissous and drops out, b is kept,
    // and the copy goes on answering for the first list.
    index.setRecords({herd(u"a"_s, u"Zébus"_s, u"Dissous"_s), herd(u"b"_s, u"Zébus"_s, u"Actif"_s)});
    EXPECT_EQ(idsOf(index.matching()), u"b"_s);
    EXPECT_EQ(idsOf(before.matching()), u"a"_s);

    index.resetCriteria();
    EXPECT_TRUE(index.keepsEverything());
    EXPECT_EQ(idsOf(index.matching()), u"a,b"_s);
}

TEST(RegisterIndex, SortOrdersAreStableAndFilterInOrder)
{
    RegisterIndex index = herdIndex();
    // ISO dates sort as text in calendar order, so the greater text is the newer date. This order
    // was added first and applies before sortBy is called.
    index.addOrder(u"récent"_s, [](const Record &a, const Record &b) {
        return a.text(u"date") > b.text(u"date");
    });
    index.addOrder(u"nom"_s, [](const Record &a, const Record &b) { return a.text(u"nom") < b.text(u"nom"); });
    index.setRecords({herd(u"a"_s, u"B"_s, u"Actif"_s, u"2025-01-02"_s),
                      herd(u"b"_s, u"A"_s, u"Dissous"_s, u"2025-03-01"_s),
                      herd(u"c"_s, u"C"_s, u"Actif"_s, u"2025-01-02"_s),
                      herd(u"d"_s, u"A"_s, u"Actif"_s, u"2025-03-01"_s)});
    EXPECT_EQ(idsOf(index.matching()), u"b,d,a,c"_s); // equal dates keep stored order
    index.choose(u"statut"_s, u"Actif"_s);
    EXPECT_EQ(idsOf(index.matching()), u"d,a,c"_s);
    index.sortBy(u"nom"_s);
    EXPECT_EQ(idsOf(index.matching()), u"d,a,c"_s);
    index.choose(u"statut"_s, u"Tous"_s);
    EXPECT_EQ(idsOf(index.matching()), u"b,d,a,c"_s);
}

TEST(RegisterIndex, SearchTextJoinsEveryFieldOrOnlyTheFilledOnes)
{
    // An empty field and a missing one count alike. Joining every field keeps their separators,
    // hence two spaces on either side of 1500; joining the filled ones leaves a single space.
    const Record entry{{u"code"_s, u"FIN-0001"_s}, {u"libelle"_s, u""_s}, {u"montant"_s, 1500},
                       {u"note"_s, u"Œuf \"frais\""_s}};
    const auto searched = [](const Record &r, SearchText &text) {
        text.add(r, u"code").add(r, u"libelle").add(r, u"montant").add(r, u"absent").add(r, u"note");
    };
    EXPECT_EQ(RegisterIndex(searched).searchTextOf(entry), QByteArray("fin-0001  1500  œuf \"frais\""));
    EXPECT_EQ(RegisterIndex(searched, SearchText::Joining::NonEmptyFields).searchTextOf(entry),
              QByteArray("fin-0001 1500 œuf \"frais\""));
}

// After a few records changed, the index answers as one made for the new list:
// the search texts, the choices and both kinds of order, equal dates included.
TEST(RegisterIndex, UpdatedRecordsAnswerAsANewIndex)
{
    // One order is given by a field's text and the other by a comparison function, so an update is
    // checked against both ways of sorting.
    const auto makeIndex = [] {
        RegisterIndex index = herdIndex();
        index.addOrderByText(u"date"_s, u"date", RegisterIndex::Direction::Descending);
        index.addOrder(u"nom"_s, [](const Record &a, const Record &b) { return a.text(u"nom") < b.text(u"nom"); });
        return index;
    };
    RecordList before;
    // Twelve records share five dates and four names, so ties are frequent: h0, h5 and h10 all
    // fall on 2026-01-01.
    for (int i = 0; i < 12; ++i)
        before.append(herd(u"h%1"_s.arg(i), u"Lot %1"_s.arg(i % 4), i % 3 ? u"Actif"_s : u"Dissous"_s,
                           u"2026-0%1-01"_s.arg(1 + i % 5)));
    struct Case
    {
        const char *change;
        std::function<void(RecordList &)> apply;
    };
    // Insertions and removals shift the records behind them, so anything prepared by position has
    // to move along. The prepended record has the date of h2 and h7 and must come ahead of both
    // when sorting by date.
    const Case cases[] = {
        {"prepended", [](RecordList &l) { l.prepend(herd(u"n"_s, u"Lot 2"_s, u"Actif"_s, u"2026-03-01"_s)); }},
        {"appended", [](RecordList &l) { l.append(herd(u"n"_s, u"Lot 0"_s, u"Dissous"_s, u"2026-09-01"_s)); }},
        {"replaced", [](RecordList &l) { l[5] = herd(u"h5"_s, u"Lot 9"_s, u"Dissous"_s, u"2026-01-01"_s); }},
        {"removed", [](RecordList &l) { l.removeAt(4); }},
        {"first and last", [](RecordList &l) { l.removeFirst(); l.removeLast(); }},
        {"emptied", [](RecordList &l) { l.clear(); }},
        {"unchanged", [](RecordList &) {}},
    };
    for (const Case &c : cases) {
        RecordList after = before;
        c.apply(after);
        for (const QString &order : {u"date"_s, u"nom"_s}) {
            for (const QString &typed : {QString(), u"lot 2"_s}) {
                RegisterIndex updated = makeIndex();
                updated.sortBy(order);
                updated.setRecords(before);
                updated.choose(u"statut"_s, u"Actif"_s);
                updated.setSearch(typed);
                (void)updated.matchingPositions(); // prepares texts, choices and order
                const RegisterIndex earlier = updated; // shares what was prepared
                const QString earlierShown = idsOf(earlier.matching());
                updated.updateRecords(after);
                RegisterIndex fresh = makeIndex();
                fresh.sortBy(order);
                fresh.setRecords(after);
                // The updated index is not given its search again, so this also checks that
                // updateRecords keeps it. Actif was already prepared before the update, Tous was
                // not.
                for (const QString &status : {u"Tous"_s, u"Actif"_s}) {
                    updated.choose(u"statut"_s, status);
                    fresh.choose(u"statut"_s, status);
                    fresh.setSearch(typed);
                    EXPECT_EQ(idsOf(updated.matching()), idsOf(fresh.matching()))
                        << c.change << ' ' << order.toStdString() << ' ' << typed.toStdString();
                }
                EXPECT_EQ(idsOf(earlier.matching()), earlierShown) << "the copy keeps its own list";
            }
        }
    }
}

// Search texts made ahead (on another thread in the screens) are taken only by
// the index that still holds the very list they were made for.
TEST(RegisterIndex, SearchTextsMadeAheadAreTakenForTheSameListOnly)
{
    const RecordList herds = {herd(u"h1"_s, u"Zébus"_s, u"Actif"_s), herd(u"h2"_s, u"Moutons"_s, u"Dissous"_s)};
    RegisterIndex index = herdIndex();
    index.setRecords(herds);
    const RegisterIndex::SearchTextsMaker make = index.searchTextsMaker();
    // The flag asks the maker to stop: false lets it finish, while true, as at the end of this
    // test, makes it return nothing.
    const std::atomic_bool go{false};
    std::vector<QByteArray> texts = make(go);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], index.searchTextOf(herds.at(0)));

    RegisterIndex other = herdIndex();
    RecordList another; // equal records, another list
    // Copying a Qt list shares its storage and could pass for the same list; appending one by one
    // gives separate storage.
    for (const Record &r : herds)
        another.append(r);
    other.setRecords(another);
    other.adoptSearchTexts(index.records(), texts);
    EXPECT_FALSE(other.hasSearchTexts());

    index.adoptSearchTexts(index.records(), std::move(texts));
    EXPECT_TRUE(index.hasSearchTexts());
    index.setSearch(u"zébus"_s);
    EXPECT_EQ(idsOf(index.matching()), u"h1"_s);

    const std::atomic_bool stopped{true};
    EXPECT_TRUE(make(stopped).empty());
}
