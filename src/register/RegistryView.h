#pragma once

#include "core/Record.h"
#include "core/SearchQuery.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace veldra {

// One register of the registry as a screen lists it: the records in stored
// order with their search text, built once per data load so that each
// keystroke only scans prepared texts.
class RegistryView
{
public:
    using HaystackOf = std::function<QString(const Record &)>;

    RegistryView() = default;
    RegistryView(const RecordList &records, const HaystackOf &haystackOf);

    // Choices of the status filter, the default first: "Tous", "Actif", "Inactif".
    static const QStringList &statusChoices();

    const RecordList &records() const { return m_records; }
    // The records, in stored order, that match the search and have the status
    // ("Tous", or an empty text, keeps every status).
    RecordList matching(const SearchQuery &query, const QString &status) const;
    RecordList matching(const QString &typed, const QString &status) const
    {
        return matching(SearchQuery(typed), status);
    }

private:
    RecordList m_records;
    QStringList m_haystacks;
};

} // namespace veldra
