#include "commerce/FinanceSearchIndex.h"

#include "commerce/FinanceReference.h"
#include "core/Numbers.h"
#include "core/Search.h"

namespace veldra {

FinanceSearchIndex::FinanceSearchIndex(const RecordList &entries)
{
    m_haystacks.reserve(entries.size());
    m_types.reserve(entries.size());
    for (const Record &entry : entries) {
        m_haystacks.append(haystack(entry));
        m_types.append(entry.value(QLatin1String("type")).toString());
    }
}

QString FinanceSearchIndex::haystack(const Record &entry)
{
    static const QLatin1String keys[] = {
        QLatin1String("code"),         QLatin1String("type"),      QLatin1String("dateOperation"),
        QLatin1String("libelle"),      QLatin1String("categorie"), QLatin1String("modePaiement"),
        QLatin1String("observations"), QLatin1String("origine"),
    };
    QStringList fields;
    for (const QLatin1String key : keys) {
        const QString text = valueText(entry.value(key));
        if (!text.isEmpty())
            fields.append(text);
    }
    return searchHaystack(fields);
}

QList<qsizetype> FinanceSearchIndex::matching(const SearchQuery &query, const QString &typeFilter) const
{
    const bool anyType = typeFilter.isEmpty() || typeFilter == financeTypeFilters().first();
    QList<qsizetype> rows;
    rows.reserve(m_haystacks.size());
    for (qsizetype i = 0; i < m_haystacks.size(); ++i) {
        if ((anyType || m_types.at(i) == typeFilter) && query.matches(m_haystacks.at(i)))
            rows.append(i);
    }
    return rows;
}

} // namespace veldra
