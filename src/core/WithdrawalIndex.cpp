#include "core/WithdrawalIndex.h"

#include "core/Dates.h"
#include "core/Livestock.h"

#include <optional>

namespace veldra {

namespace {

void keepLatest(QHash<QString, qint64> &latest, const QString &key, qint64 end)
{
    const auto it = latest.find(key);
    if (it == latest.end())
        latest.insert(key, end);
    else if (end > it.value())
        it.value() = end;
}

} // namespace

WithdrawalIndex::WithdrawalIndex(const RecordList &interventions)
{
    for (const Record &intervention : interventions) {
        const bool forAnimal = intervention.textEquals(QLatin1String("cible"), u"Animal");
        if (!forAnimal && !intervention.textEquals(QLatin1String("cible"), u"Troupeau"))
            continue;
        const QLatin1String field = forAnimal ? QLatin1String("animalId") : QLatin1String("troupeauId");
        if (!intervention.isText(field))
            continue;
        const QString key = intervention.text(field);
        if (!forAnimal && key.isEmpty())
            continue;
        const QDate end = withdrawalEndDay(intervention);
        if (end.isValid())
            keepLatest(forAnimal ? m_latestByAnimal : m_latestByHerd, key, end.toJulianDay());
    }
}

QString WithdrawalIndex::endFor(const Record &animal, const QString &reference) const
{
    // The latest end decides: if it is before the reference, every other one is too.
    std::optional<qint64> latest;
    if (animal.isText(QLatin1String("id"))) {
        const auto it = m_latestByAnimal.constFind(animal.text(QLatin1String("id")));
        if (it != m_latestByAnimal.constEnd())
            latest = it.value();
    }
    const QString herdId = animal.text(QLatin1String("troupeauId"));
    if (!herdId.isEmpty()) {
        const auto it = m_latestByHerd.constFind(herdId);
        if (it != m_latestByHerd.constEnd())
            latest = std::max(latest.value_or(it.value()), it.value());
    }
    if (!latest)
        return QString();
    // Compared as text, as the plain operation does, whatever the reference holds.
    const QString end = toIsoDate(QDate::fromJulianDay(*latest));
    return end >= reference ? end : QString();
}

} // namespace veldra
