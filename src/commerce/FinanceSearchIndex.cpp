/*
 * Finds the entries that match a search query and a type filter, and returns their positions
 * rather than the entries. The entries are set at construction; the lower-case texts and the types
 * are filled by the first const call that needs them and then read by position, so both lists must
 * stay parallel to the entries.
 */
#include "commerce/FinanceSearchIndex.h"

#include "commerce/FinanceReference.h"
#include "core/Numbers.h"
#include "core/Search.h"

namespace veldra {

FinanceSearchIndex::FinanceSearchIndex(const RecordList &entries)
    : m_entries(entries)
{ }

QString FinanceSearchIndex::haystack(const Record &entry)
{
    static const QLatin1String keys[] = {
        QLatin1String("code"),         QLatin1String("type"),      QLatin1String("dateOperation"),
        QLatin1String("libelle"),      QLatin1String("categorie"), QLatin1String("modePaiement"),
        QLatin1String("observations"), QLatin1String("origine"),
    };
    // Built in one buffer: this runs for every entry at each data load.
    QString joined;
    joined.reserve(160);
    for (const QLatin1String key : keys) {
        const QString text = valueText(entry, key);
        if (text.isEmpty())
            continue;
        // An entry with only the type "Recette" and the label "Foin" gives "recette foin", with no
        // extra space for the empty fields.
        if (!joined.isEmpty())
            joined += u' ';
        joined += text;
    }
    return frenchLower(joined);
}

QList<qsizetype> FinanceSearchIndex::matching(const SearchQuery &query, const QString &typeFilter) const
{
    const bool anyType = typeFilter.isEmpty() || typeFilter == financeTypeFilters().first();
    // An equal size marks the list as filled; with no entries there is nothing to fill.
    if (!anyType && m_types.size() != m_entries.size()) {
        m_types.reserve(m_entries.size());
        for (const Record &entry : m_entries)
            m_types.append(entry.text(QLatin1String("type")));
    }
    if (!query.isEmpty() && m_haystacks.size() != m_entries.size()) {
        m_haystacks.reserve(m_entries.size());
        for (const Record &entry : m_entries)
            m_haystacks.append(haystack(entry));
    }
    QList<qsizetype> rows;
    rows.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // The short-circuits matter: m_types or m_haystacks may still be empty when its test is
        // skipped.
        if ((anyType || m_types.at(i) == typeFilter) && (query.isEmpty() || query.matches(m_haystacks.at(i))))
            rows.append(i);
    }
    return rows;
}

} // namespace veldra
