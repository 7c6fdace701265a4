#include "core/WithdrawalIndex.h"

#include "core/Dates.h"
#include "core/Livestock.h"

#include <QJsonValue>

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
        const QString target = intervention.value(QLatin1String("cible")).toString();
        const bool forAnimal = target == QLatin1String("Animal");
        if (!forAnimal && target != QLatin1String("Troupeau"))
            continue;
        const QJsonValue key
            = intervention.value(forAnimal ? QLatin1String("animalId") : QLatin1String("troupeauId"));
        if (!key.isString() || (!forAnimal && key.toString().isEmpty()))
            continue;
        const QDate end = withdrawalEndDay(intervention);
        if (end.isValid())
            keepLatest(forAnimal ? m_latestByAnimal : m_latestByHerd, key.toString(), end.toJulianDay());
    }
}

QString WithdrawalIndex::endFor(const Record &animal, const QString &reference) const
{
    // The latest end decides: if it is before the reference, every other one is too.
    std::optional<qint64> latest;
    const QJsonValue animalId = animal.value(QLatin1String("id"));
    if (animalId.isString()) {
        const auto it = m_latestByAnimal.constFind(animalId.toString());
        if (it != m_latestByAnimal.constEnd())
            latest = it.value();
    }
    const QJsonValue herdId = animal.value(QLatin1String("troupeauId"));
    if (herdId.isString() && !herdId.toString().isEmpty()) {
        const auto it = m_latestByHerd.constFind(herdId.toString());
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
