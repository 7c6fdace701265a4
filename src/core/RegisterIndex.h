#pragma once

#include "core/Record.h"
#include "core/SearchQuery.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace veldra {

// The search text of one record as a register searches it: its searchable
// fields joined by single spaces and lower-cased by the French rules, kept in
// UTF-8 so that large registers build it without a text object per field.
class SearchText
{
public:
    // Fields: every field counts (an empty one leaves two spaces), or only
    // the non-empty ones.
    enum class Joining { EveryField, NonEmptyFields };

    explicit SearchText(QByteArray &buffer, Joining joining = Joining::EveryField);

    // The member's text as the register shows it (a number in its stored
    // form, a missing member as "").
    SearchText &add(const Record &record, const RecordKey &key);
    SearchText &add(QStringView text);
    // A text already lower-cased, in UTF-8 (a name looked up once per list).
    SearchText &addLowered(QByteArrayView lowerUtf8);
    // Room for the text's usual length, so that a large register makes its
    // texts without growing each one several times.
    SearchText &reserve(qsizetype bytes);

private:
    void separate(bool empty);

    QByteArray &m_buffer;
    Joining m_joining;
    bool m_first = true;
};

// A register's list as its screen filters it: the records in stored order
// (or a declared sort order), the search of the record store's shared rule,
// and choice filters whose first choice is the default. Search texts are
// made the first time a search needs them and then kept for the list, and so
// is what each choice keeps, so that a keystroke only scans prepared texts.
//
//   RegisterIndex index([](const Record &r, SearchText &s) { s.add(r, u"code").add(r, u"nom"); });
//   index.addFilter(u"statut"_s, {RegisterIndex::Choice::all(u"Tous"_s),
//                                 RegisterIndex::Choice::whereText(u"Actif"_s, u"statut")});
//   index.setRecords(breeders);
//   index.setSearch(typed);
//   index.choose(u"statut"_s, u"Actif"_s);
//   const RecordList shown = index.matching();
//
// A copy is cheap and shares what was prepared until one of them is given
// new records.
class RegisterIndex
{
public:
    using Searched = std::function<void(const Record &, SearchText &)>;
    using Keeps = std::function<bool(const Record &)>;
    using Before = std::function<bool(const Record &, const Record &)>;

    struct Choice
    {
        QString text; // as the drop-down shows it
        Keeps keeps; // null: keeps every record

        // Keeps every record.
        static Choice all(const QString &text) { return {text, {}}; }
        // Keeps the records whose member is the text `value` (the choice's own text by default).
        static Choice whereText(const QString &text, const RecordKey &key, const QString &value = {});
    };

    RegisterIndex() = default;
    explicit RegisterIndex(Searched searched, SearchText::Joining joining = SearchText::Joining::EveryField);

    // A drop-down filter; its first choice is the default.
    RegisterIndex &addFilter(const QString &name, const QList<Choice> &choices);
    // A sort order (stable: equal records keep stored order); the first one
    // added is the default. Without any, records keep stored order.
    RegisterIndex &addOrder(const QString &name, Before before);
    // A sort order on the text of one member, read once per record rather
    // than at each comparison (ISO dates of a large register compare as
    // texts); also stable.
    enum class Direction { Ascending, Descending };
    RegisterIndex &addOrderByText(const QString &name, const RecordKey &key, Direction direction);

    // New records: what was prepared for the previous ones is dropped.
    void setRecords(const RecordList &records);
    // The list after an operation changed a few of its records (added,
    // replaced or removed; the others shared with the list held), while what
    // the search texts and the choices read besides the records stayed the
    // same: what was prepared is kept for the records that stayed and made
    // for the changed ones only, each placed in the orders by a binary
    // search. Many changes at once count as new records.
    void updateRecords(const RecordList &records);
    const RecordList &records() const { return m_records; }

    QStringList filterNames() const;
    QStringList choiceTexts(const QString &filter) const;

    // The criteria. An unknown choice or order text counts as the default.
    void setSearch(const QString &typed) { m_query = SearchQuery(typed, m_searchSpaces); }
    // Whether the typed search is trimmed (the default) or taken as typed.
    RegisterIndex &searchAsTyped()
    {
        m_searchSpaces = SearchQuery::Spaces::AsTyped;
        return *this;
    }
    void setQuery(const SearchQuery &query) { m_query = query; }
    const SearchQuery &query() const { return m_query; }
    void choose(const QString &filter, const QString &choiceText);
    void sortBy(const QString &order);
    void resetCriteria();
    // No search and every filter on its default choice that keeps everything.
    bool keepsEverything() const;
    // Whether the records are shown in a sort order rather than as stored.
    bool isSorted() const { return !m_orders.isEmpty(); }

    // Whether the record passes the criteria (its search text made now).
    bool match(const Record &record) const;
    // Positions in records() of those that pass, in display order.
    QList<qsizetype> matchingPositions() const;
    RecordList matching() const;

    // The record's search text, lower-cased, in UTF-8.
    QByteArray searchTextOf(const Record &record) const;

    // The search texts of the list held, made ahead on another thread (the
    // searched function must then only read): the maker makes them for that
    // list (none when `stop` is set on the way); adoptSearchTexts takes them
    // if the index still holds that very list and has not made them itself.
    using SearchTextsMaker = std::function<std::vector<QByteArray>(const std::atomic_bool &stop)>;
    SearchTextsMaker searchTextsMaker() const;
    void adoptSearchTexts(const RecordList &madeFor, std::vector<QByteArray> texts);
    bool hasSearchTexts() const;

private:
    struct Filter
    {
        QString name;
        QList<Choice> choices;
        int chosen = 0;
    };
    struct Order
    {
        QString name;
        Before before; // or, when null, the text of `key`
        std::optional<RecordKey> key;
        Direction direction = Direction::Ascending;
    };
    struct Prepared; // search texts, choices' results and sorted positions of one list

    Prepared &prepared() const;
    // Whether the record at position a comes before the one at b in the
    // order (equal records by position).
    bool placedBefore(const Order &order, qsizetype a, qsizetype b) const;
    const std::vector<bool> &kept(int filter, int choice) const;
    const QList<qsizetype> &ordered() const;

    Searched m_searched;
    SearchText::Joining m_joining = SearchText::Joining::EveryField;
    QList<Filter> m_filters;
    QList<Order> m_orders;
    int m_order = 0;
    SearchQuery m_query;
    SearchQuery::Spaces m_searchSpaces = SearchQuery::Spaces::Trimmed;
    RecordList m_records;
    mutable std::shared_ptr<Prepared> m_prepared;
};

} // namespace veldra
