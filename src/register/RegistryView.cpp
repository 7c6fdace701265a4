/*
 * Filters records by search text and status. The constructor prepares one text per record, at the
 * same index, and matching() relies on that pairing, so both lists must keep the same length and
 * order.
 */
#include "register/RegistryView.h"

namespace veldra {

RegistryView::RegistryView(const RecordList &records, const HaystackOf &haystackOf)
    : m_records(records)
{
    m_haystacks.reserve(records.size());
    for (const Record &record : records)
        m_haystacks.append(haystackOf(record));
}

const QStringList &RegistryView::statusChoices()
{
    static const QStringList choices
        = {QStringLiteral("Tous"), QStringLiteral("Actif"), QStringLiteral("Inactif")};
    return choices;
}

RecordList RegistryView::matching(const SearchQuery &query, const QString &status) const
{
    const bool anyStatus = status.isEmpty() || status == statusChoices().constFirst();
    // With no filter at all, the stored list is returned without a scan.
    if (anyStatus && query.isEmpty())
        return m_records;
    RecordList shown;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const Record &record = m_records.at(i);
        // The exact status comparison comes first, so the text is scanned only for records that
        // pass it.
        if (!anyStatus && record.text(QLatin1String("statut")) != status)
            continue;
        if (query.matches(m_haystacks.at(i)))
            shown.append(record);
    }
    return shown;
}

} // namespace veldra
