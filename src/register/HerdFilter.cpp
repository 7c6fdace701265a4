/*
 * Decides which herds the register lists, from a typed query and a status.
 */
#include "register/HerdFilter.h"

#include "core/Numbers.h"
#include "core/Search.h"
#include "register/HerdStatus.h"

using namespace Qt::StringLiterals;

namespace veldra {

// "Tous" is turned into an empty status, which matches() and isDefault() both take as no status
// filter.
HerdFilter::HerdFilter(const QString &typed, const QString &status)
    : m_query(typed)
    , m_status(status == statusChoices().first() ? QString() : status)
{ }

// A farm id unknown to `farmNames` adds an empty text; the herd stays searchable by its other
// fields.
QString HerdFilter::haystack(const Record &herd, const QHash<QString, QString> &farmNames)
{
    return searchHaystack({valueText(herd, "code"_L1), valueText(herd, "nom"_L1),
                           valueText(herd, "type"_L1), valueText(herd, "espece"_L1),
                           valueText(herd, "objectif"_L1), valueText(herd, "responsable"_L1),
                           farmNames.value(valueText(herd, "elevageId"_L1))});
}

// "Tous" has to stay first, because the constructor recognises it by position.
const QStringList &HerdFilter::statusChoices()
{
    static const QStringList choices = {u"Tous"_s, HerdStatus::active, HerdStatus::dissolved};
    return choices;
}

bool HerdFilter::matches(const Record &herd, const QString &haystack) const
{
    if (!m_status.isEmpty() && herd.text("statut"_L1) != m_status)
        return false;
    return m_query.matches(haystack);
}

} // namespace veldra
