#pragma once

#include "core/Record.h"
#include "core/SearchQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace veldra {

// The search text and the status filter of the herds register. Haystacks are
// built once per data load (haystack()) and matched on every keystroke.
class HerdFilter
{
public:
    HerdFilter() = default;
    HerdFilter(const QString &typed, const QString &status);

    // Searched: code, nom, type, espece, objectif, responsable and the farm's
    // name (farmNames maps farm ids to names).
    static QString haystack(const Record &herd, const QHash<QString, QString> &farmNames);
    // "Tous" (the default), "Actif", "Dissous".
    static const QStringList &statusChoices();

    bool matches(const Record &herd, const QString &haystack) const;
    bool isDefault() const { return m_query.isEmpty() && m_status.isEmpty(); }

private:
    SearchQuery m_query;
    QString m_status; // empty for "Tous"
};

} // namespace veldra
