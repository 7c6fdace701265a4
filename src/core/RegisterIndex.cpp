/*
 * Filters, searches and sorts a list of records by position. SearchText builds the lowered text a
 * query looks into; RegisterIndex holds the records, the criteria and a Prepared block that const
 * queries fill on demand. matchingPositions combines the choices' bits, the search texts and the
 * sorted positions, and matching turns the result into records. Changing the criteria leaves the
 * prepared data alone, while changing the records drops it or splices it. Copies share the block
 * through a shared pointer, so updateRecords and adoptSearchTexts split it off before writing to
 * it.
 */
#include "core/RegisterIndex.h"

#include "core/ListDiff.h"
#include "core/Numbers.h"
#include "core/Search.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace veldra {

SearchText::SearchText(QByteArray &buffer, Joining joining)
    : m_buffer(buffer)
    , m_joining(joining)
{ }

// Writes the space before a field, so it has to run before the field's text is appended. The
// fields "a", "" and "b" give "a  b" with two spaces when every field counts, and "a b" otherwise.
// A skipped field leaves m_first as it was, so empty fields at the start add no leading space.
void SearchText::separate(bool empty)
{
    if (empty && m_joining == Joining::NonEmptyFields)
        return;
    if (!m_first)
        m_buffer.append(' ');
    m_first = false;
}

SearchText &SearchText::add(const Record &record, const RecordKey &key)
{
    // A stored text without escapes is lowered straight from its UTF-8 bytes.
    const std::optional<QByteArrayView> raw = record.rawText(key);
    if (raw && !raw->contains('\\')) {
        separate(raw->isEmpty());
        appendLowerUtf8(m_buffer, *raw);
        return *this;
    }
    // Texts with escapes, and members without a raw text, are decoded by valueText first.
    return add(valueText(record, key));
}

SearchText &SearchText::add(QStringView text)
{
    separate(text.isEmpty());
    if (!text.isEmpty())
        appendLowerUtf8(m_buffer, text.toUtf8());
    return *this;
}

SearchText &SearchText::addLowered(QByteArrayView lowerUtf8)
{
    separate(lowerUtf8.isEmpty());
    m_buffer.append(lowerUtf8);
    return *this;
}

SearchText &SearchText::reserve(qsizetype bytes)
{
    m_buffer.reserve(bytes);
    return *this;
}

RegisterIndex::Choice RegisterIndex::Choice::whereText(const QString &text, const RecordKey &key,
                                                       const QString &value)
{
    // Tests for null, not for empty: an empty value that is not null is itself the text to look
    // for.
    const QString wanted = value.isNull() ? text : value;
    return {text, [key, wanted](const Record &record) {
                return record.textEquals(key, wanted);
            }};
}

// All three members go by position in m_records, so a change of the list must either drop them or
// splice each of them in the same way. The map keys are indexes into m_filters, their choices and
// m_orders.
struct RegisterIndex::Prepared
{
    std::vector<QByteArray> searchTexts; // empty until the first search
    std::map<std::pair<int, int>, std::vector<bool>> kept; // by filter and choice
    std::map<int, QList<qsizetype>> orders; // sorted positions, by order
};

RegisterIndex::RegisterIndex(Searched searched, SearchText::Joining joining)
    : m_searched(std::move(searched))
    , m_joining(joining)
{ }

RegisterIndex &RegisterIndex::addFilter(const QString &name, const QList<Choice> &choices)
{
    m_filters.append({name, choices, 0});
    return *this;
}

RegisterIndex &RegisterIndex::addOrder(const QString &name, Before before)
{
    m_orders.append({name, std::move(before), std::nullopt, Direction::Ascending});
    return *this;
}

RegisterIndex &RegisterIndex::addOrderByText(const QString &name, const RecordKey &key, Direction direction)
{
    m_orders.append({name, {}, key, direction});
    return *this;
}

void RegisterIndex::setRecords(const RecordList &records)
{
    m_records = records;
    // Lets go of this index's share only; a copy that still uses the block keeps it.
    m_prepared.reset();
}

void RegisterIndex::updateRecords(const RecordList &records)
{
    // Beyond a few changed records, preparing the whole list again costs less.
    constexpr qsizetype kMostChanges = 64;
    // Must be taken while m_records is still the old list.
    const ListDiff diff = ListDiff::between(m_records, records);
    // A replaced record counts twice, as removed and as added: 32 neighbours replaced make 64 and
    // are still updated in place, 33 make 66 and start afresh.
    if (!m_prepared || diff.unchanged() || diff.removed + diff.added > kMostChanges) {
        if (!diff.unchanged())
            m_prepared.reset();
        // Stored even when nothing changed, because adoptSearchTexts recognises a list by its
        // storage and not by its contents.
        m_records = records;
        return;
    }
    // A copy made before shares what was prepared; it keeps its own.
    if (m_prepared.use_count() > 1)
        m_prepared = std::make_shared<Prepared>(*m_prepared);
    Prepared &ready = *m_prepared;
    // From here on positions mean the new list: addedAt and placedBefore both read m_records.
    m_records = records;

    const qsizetype from = diff.prefix;
    // With a prefix of 10, 2 records removed and 3 added, the shift is 1: positions 0 to 9 stay,
    // 10 and 11 go, the old 12 becomes 13, and the new records take 10 to 12.
    const qsizetype shift = diff.added - diff.removed;
    const auto addedAt = [&](qsizetype i) -> const Record & { return m_records.at(from + i); };
    // Empty means that no search has needed the texts yet; they are then left for the first one to
    // make.
    if (!ready.searchTexts.empty()) {
        auto at = ready.searchTexts.begin() + from;
        // Erasing invalidates the iterator; the one returned marks where the new texts go.
        at = ready.searchTexts.erase(at, at + diff.removed);
        std::vector<QByteArray> texts;
        for (qsizetype i = 0; i < diff.added; ++i)
            texts.push_back(searchTextOf(addedAt(i)));
        ready.searchTexts.insert(at, std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    }
    for (auto &[filterChoice, bits] : ready.kept) {
        // Called below without a null test: bits exist only for choices with a function, since
        // matchingPositions asks kept for no others.
        const Keeps &keeps = m_filters.at(filterChoice.first).choices.at(filterChoice.second).keeps;
        auto at = bits.begin() + from;
        at = bits.erase(at, at + diff.removed);
        std::vector<bool> added;
        for (qsizetype i = 0; i < diff.added; ++i)
            added.push_back(keeps(addedAt(i)));
        bits.insert(at, added.begin(), added.end());
    }
    for (auto &[orderIndex, positions] : ready.orders) {
        // The records that stayed keep their relative places; those after
        // the changed range move by what it gained or lost.
        QList<qsizetype> kept;
        kept.reserve(m_records.size());
        for (const qsizetype position : std::as_const(positions)) {
            if (position < from)
                kept.append(position);
            else if (position >= from + diff.removed)
                kept.append(position + shift);
        }
        const Order &order = m_orders.at(orderIndex);
        // The kept positions are already sorted, and each insertion leaves them so, which the
        // binary search relies on. A new record is thus also placed correctly among the new ones
        // inserted before it.
        for (qsizetype i = 0; i < diff.added; ++i) {
            const qsizetype position = from + i;
            const auto place = std::partition_point(kept.begin(), kept.end(), [&](qsizetype other) {
                return placedBefore(order, other, position);
            });
            kept.insert(place, position);
        }
        positions = std::move(kept);
    }
}

// Ties go to the lower position, in descending order too, where only the comparison of the texts
// is turned round. This matches the stable sorts in ordered(), so an updated order equals one
// sorted from scratch.
bool RegisterIndex::placedBefore(const Order &order, qsizetype a, qsizetype b) const
{
    const Record &ra = m_records.at(a);
    const Record &rb = m_records.at(b);
    if (order.before) {
        if (order.before(ra, rb))
            return true;
        if (order.before(rb, ra))
            return false;
        return a < b;
    }
    // Compared as the full sort compares them: the UTF-8 bytes of the texts.
    const QByteArray ta = valueText(ra, *order.key).toUtf8();
    const QByteArray tb = valueText(rb, *order.key).toUtf8();
    if (ta != tb)
        return order.direction == Direction::Descending ? tb < ta : ta < tb;
    return a < b;
}

QStringList RegisterIndex::filterNames() const
{
    QStringList names;
    for (const Filter &filter : m_filters)
        names.append(filter.name);
    return names;
}

QStringList RegisterIndex::choiceTexts(const QString &filter) const
{
    QStringList texts;
    for (const Filter &f : m_filters) {
        if (f.name != filter)
            continue;
        for (const Choice &choice : f.choices)
            texts.append(choice.text);
    }
    return texts;
}

void RegisterIndex::choose(const QString &filter, const QString &choiceText)
{
    for (Filter &f : m_filters) {
        if (f.name != filter)
            continue;
        // Set first, so that an unknown text falls back to the default. If two choices carry the
        // same text, the last one wins; an unknown filter name changes nothing.
        f.chosen = 0;
        for (int i = 0; i < f.choices.size(); ++i) {
            if (f.choices.at(i).text == choiceText)
                f.chosen = i;
        }
    }
}

void RegisterIndex::sortBy(const QString &order)
{
    m_order = 0;
    for (int i = 0; i < m_orders.size(); ++i) {
        if (m_orders.at(i).name == order)
            m_order = i;
    }
}

// Leaves m_searchSpaces, the records and the prepared data as they are.
void RegisterIndex::resetCriteria()
{
    m_query = SearchQuery();
    for (Filter &f : m_filters)
        f.chosen = 0;
    m_order = 0;
}

bool RegisterIndex::keepsEverything() const
{
    if (!m_query.isEmpty())
        return false;
    // For a filter without choices, value() gives a default Choice whose keeps is null, so that
    // filter keeps everything.
    return std::all_of(m_filters.cbegin(), m_filters.cend(),
                       [](const Filter &f) { return !f.choices.value(f.chosen).keeps; });
}

QByteArray RegisterIndex::searchTextOf(const Record &record) const
{
    QByteArray text;
    if (m_searched) {
        SearchText fields(text, m_joining);
        m_searched(record, fields);
    }
    return text;
}

RegisterIndex::SearchTextsMaker RegisterIndex::searchTextsMaker() const
{
    // Captures copies, so the maker does not touch the index and can run while the index moves on
    // to another list.
    return [searched = m_searched, joining = m_joining, records = m_records](const std::atomic_bool &stop) {
        std::vector<QByteArray> texts;
        if (!searched)
            return texts;
        texts.reserve(size_t(records.size()));
        for (const Record &record : records) {
            // Looks at the flag at 0, 1024, 2048 texts and so on, rather than for every record.
            // The empty result of a stop is refused by the size test in adoptSearchTexts.
            if ((texts.size() & 1023) == 0 && stop.load(std::memory_order_relaxed))
                return std::vector<QByteArray>();
            QByteArray text;
            SearchText fields(text, joining);
            searched(record, fields);
            texts.push_back(std::move(text));
        }
        return texts;
    };
}

void RegisterIndex::adoptSearchTexts(const RecordList &madeFor, std::vector<QByteArray> texts)
{
    // The same storage and size prove that each text belongs to the record at its position. A list
    // with equal records in storage of its own is refused.
    if (madeFor.isEmpty() || madeFor.constData() != m_records.constData() || madeFor.size() != m_records.size()
        || qsizetype(texts.size()) != m_records.size() || hasSearchTexts())
        return;
    if (m_prepared && m_prepared.use_count() > 1)
        m_prepared = std::make_shared<Prepared>(*m_prepared);
    prepared().searchTexts = std::move(texts);
}

// An empty vector stands for texts not made yet, so an empty list, which has none to make, needs
// its own test.
bool RegisterIndex::hasSearchTexts() const
{
    return m_records.isEmpty() || (m_prepared && !m_prepared->searchTexts.empty());
}

// Stores nothing and works for a record outside the list. The filters come first, so that the
// search text is only built for a record they let through.
bool RegisterIndex::match(const Record &record) const
{
    for (const Filter &f : m_filters) {
        const Keeps &keeps = f.choices.value(f.chosen).keeps;
        if (keeps && !keeps(record))
            return false;
    }
    return m_query.isEmpty() || m_query.matchesUtf8(searchTextOf(record));
}

// Const methods write here through the mutable pointer, so an index and the copies sharing its
// block must not be queried from several threads at once.
RegisterIndex::Prepared &RegisterIndex::prepared() const
{
    if (!m_prepared)
        m_prepared = std::make_shared<Prepared>();
    return *m_prepared;
}

// The choice must have a keeps function. The reference stays valid while further results are
// added, because a std::map does not move its entries; matchingPositions holds several at once.
const std::vector<bool> &RegisterIndex::kept(int filter, int choice) const
{
    auto &all = prepared().kept;
    const auto key = std::make_pair(filter, choice);
    auto it = all.find(key);
    if (it == all.end()) {
        const Keeps &keeps = m_filters.at(filter).choices.at(choice).keeps;
        std::vector<bool> bits(size_t(m_records.size()));
        for (qsizetype i = 0; i < m_records.size(); ++i)
            bits[size_t(i)] = keeps(m_records.at(i));
        it = all.emplace(key, std::move(bits)).first;
    }
    return it->second;
}

// Needs at least one order, which matchingPositions checks first. An order is sorted once for the
// whole list, whatever the search and filters, so changing those only means walking it again.
const QList<qsizetype> &RegisterIndex::ordered() const
{
    auto &orders = prepared().orders;
    auto it = orders.find(m_order);
    if (it == orders.end()) {
        QList<qsizetype> positions(m_records.size());
        std::iota(positions.begin(), positions.end(), qsizetype(0));
        const Order &order = m_orders.at(m_order);
        if (order.before) {
            std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
                return order.before(m_records.at(a), m_records.at(b));
            });
        } else {
            // Each text once: the stored bytes when they need no decoding
            // (kept by the records, not copied), else the decoded text. The
            // sort itself compares the first 16 bytes held side by side
            // (an ISO date whole), so that it does not reach into the
            // records' scattered texts; longer equal prefixes compare whole.
            struct Keyed
            {
                quint64 high = 0;
                quint64 low = 0;
                qsizetype position = 0;
            };
            std::vector<QByteArray> texts(m_records.size());
            std::vector<Keyed> keyed(m_records.size());
            // Packs 8 bytes with the first one highest, so that comparing the numbers compares the
            // bytes in order. A short text is filled with zeros: "ab" becomes 0x6162000000000000,
            // below any text starting with "b".
            const auto bytesAt = [](QByteArrayView text, qsizetype from) {
                quint64 value = 0;
                for (qsizetype i = from; i < from + 8; ++i)
                    value = (value << 8) | (i < text.size() ? quint8(text[i]) : 0);
                return value;
            };
            for (qsizetype i = 0; i < m_records.size(); ++i) {
                const std::optional<QByteArrayView> raw = m_records.at(i).rawText(*order.key);
                texts[i] = raw && !raw->contains('\\') ? QByteArray::fromRawData(raw->data(), raw->size())
                                                       : valueText(m_records.at(i), *order.key).toUtf8();
                keyed[i] = {bytesAt(texts[i], 0), bytesAt(texts[i], 8), i};
            }
            const auto less = [&texts](const Keyed &a, const Keyed &b) {
                if (a.high != b.high)
                    return a.high < b.high;
                if (a.low != b.low)
                    return a.low < b.low;
                const QByteArray &ta = texts[a.position];
                const QByteArray &tb = texts[b.position];
                // Reached when the first 16 bytes agree. Two texts of the same size up to 16 are
                // then equal, as with the same 10-byte date twice, and their bytes are not read.
                // Different sizes still need the comparison, because a zero byte in a text looks
                // like the filling.
                return (ta.size() > 16 || tb.size() > 16 || ta.size() != tb.size()) && ta < tb;
            };
            // Swaps the arguments instead of reversing the sorted list, so that equal texts keep
            // their stored order.
            if (order.direction == Direction::Descending)
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [&less](const Keyed &a, const Keyed &b) { return less(b, a); });
            else
                std::stable_sort(keyed.begin(), keyed.end(), less);
            for (qsizetype i = 0; i < qsizetype(keyed.size()); ++i)
                positions[i] = keyed[i].position;
        }
        it = orders.emplace(m_order, std::move(positions)).first;
    }
    return it->second;
}

QList<qsizetype> RegisterIndex::matchingPositions() const
{
    std::vector<const std::vector<bool> *> filters;
    for (int f = 0; f < m_filters.size(); ++f) {
        const Filter &filter = m_filters.at(f);
        // A choice that keeps everything adds no test.
        if (filter.choices.value(filter.chosen).keeps)
            filters.push_back(&kept(f, filter.chosen));
    }
    const bool searching = !m_query.isEmpty();
    if (searching) {
        // Made for the whole list, including records the filters reject, so that the texts serve
        // later searches under other choices.
        std::vector<QByteArray> &texts = prepared().searchTexts;
        if (texts.empty() && !m_records.isEmpty()) {
            texts.reserve(size_t(m_records.size()));
            for (const Record &record : m_records)
                texts.push_back(searchTextOf(record));
        }
    }
    const std::vector<QByteArray> *texts = searching ? &prepared().searchTexts : nullptr;
    // Tests the bits before the text, as a lookup costs less than a search.
    const auto passes = [&](qsizetype position) {
        for (const std::vector<bool> *bits : filters) {
            if (!(*bits)[size_t(position)])
                return false;
        }
        return !texts || m_query.matchesUtf8((*texts)[size_t(position)]);
    };

    QList<qsizetype> positions;
    if (m_orders.isEmpty()) {
        if (filters.empty() && !searching) {
            positions.resize(m_records.size());
            std::iota(positions.begin(), positions.end(), qsizetype(0));
            return positions;
        }
        for (qsizetype i = 0; i < m_records.size(); ++i) {
            if (passes(i))
                positions.append(i);
        }
        return positions;
    }
    if (!texts) {
        for (const qsizetype i : ordered()) {
            if (passes(i))
                positions.append(i);
        }
        return positions;
    }
    // The texts are searched in stored order, one after the other in memory,
    // then the order is walked over the answers rather than over the texts.
    std::vector<bool> found(size_t(m_records.size()));
    for (qsizetype i = 0; i < m_records.size(); ++i)
        found[size_t(i)] = m_query.matchesUtf8((*texts)[size_t(i)]);
    for (const qsizetype i : ordered()) {
        if (!found[size_t(i)])
            continue;
        const bool kept = std::all_of(filters.cbegin(), filters.cend(),
                                      [i](const std::vector<bool> *bits) { return (*bits)[size_t(i)]; });
        if (kept)
            positions.append(i);
    }
    return positions;
}

RecordList RegisterIndex::matching() const
{
    // Hands back the held list itself. With a sort order this does not hold, even without
    // criteria, since the records then have to be rearranged.
    if (m_orders.isEmpty() && keepsEverything())
        return m_records;
    const QList<qsizetype> positions = matchingPositions();
    RecordList shown;
    shown.reserve(positions.size());
    for (const qsizetype i : positions)
        shown.append(m_records.at(i));
    return shown;
}

} // namespace veldra
