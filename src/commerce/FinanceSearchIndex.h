#pragma once

#include "core/Record.h"
#include "core/SearchQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// The search texts of a list of finance entries, built once per data load so
// that a keystroke only scans prepared lower-case texts.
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

    qsizetype size() const { return m_haystacks.size(); }

private:
    QStringList m_haystacks;
    QStringList m_types;
};

} // namespace veldra
