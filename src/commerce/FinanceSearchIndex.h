#pragma once

#include "core/Record.h"
#include "core/SearchQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// The search texts and types of a list of finance entries. Each is read from
// the entries the first time a search or a type filter needs it and then kept,
// so opening the screen or saving an entry costs nothing here and a keystroke
// only scans prepared lower-case texts. Build a new index when the list changes.
class FinanceSearchIndex
{
public:
    FinanceSearchIndex() = default;
    explicit FinanceSearchIndex(const RecordList &entries);

    // The non-empty values of code, type, date, label, category, payment mode,
    // observations and origin, joined by single spaces and lower-cased.
    static QString haystack(const Record &entry);

    // Positions, in list order, of the entries that match the query and the
    // type filter ("Toutes" or an empty filter keeps every type).
    QList<qsizetype> matching(const SearchQuery &query, const QString &typeFilter) const;

    qsizetype size() const { return m_entries.size(); }

private:
    RecordList m_entries; // shared with the caller's list, not copied
    mutable QStringList m_haystacks;
    mutable QStringList m_types;
};

} // namespace veldra
