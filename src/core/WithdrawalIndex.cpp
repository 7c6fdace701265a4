/*
 * Reduces the interventions to the latest withdrawal end per animal and per herd, then answers for
 * one animal by taking the later of its own end and its herd's. The constructor fills two hashes
 * of Julian day numbers, and endFor reads them without changing them, so the index describes the
 * interventions as they were when it was built.
 */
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
    static const RecordKey cible(u"cible");
    static const RecordKey animalId(u"animalId");
    static const RecordKey troupeauId(u"troupeauId");
    for (const Record &intervention : interventions) {
        // Most interventions impose no period: that is read first.
        const QDate end = withdrawalEndDay(intervention);
        if (!end.isValid())
            continue;
        const bool forAnimal = intervention.textEquals(cible, u"Animal");
        if (!forAnimal && !intervention.textEquals(cible, u"Troupeau"))
            continue;
        const RecordKey &field = forAnimal ? animalId : troupeauId;
        if (!intervention.isText(field))
            continue;
        const QString key = intervention.text(field);
        // An empty herd id is dropped here because endFor ignores it too; an empty animal id is
        // kept, since endFor looks up any text id.
        if (!forAnimal && key.isEmpty())
            continue;
        keepLatest(forAnimal ? m_latestByAnimal : m_latestByHerd, key, end.toJulianDay());
    }
}

QString WithdrawalIndex::endFor(const Record &animal, const QString &reference) const
{
    static const RecordKey id(u"id");
    static const RecordKey troupeauId(u"troupeauId");
    // The latest end decides: if it is before the reference, every other one is too.
    std::optional<qint64> latest;
    if (!m_latestByAnimal.isEmpty() && animal.isText(id)) {
        const auto it = m_latestByAnimal.constFind(animal.text(id));
        if (it != m_latestByAnimal.constEnd())
            latest = it.value();
    }
    const QString herdId = m_latestByHerd.isEmpty() ? QString() : animal.text(troupeauId);
    if (!herdId.isEmpty()) {
        const auto it = m_latestByHerd.constFind(herdId);
        // The later of the two ends wins: with 10 March for the animal and 15 March for its herd,
        // a reference of 12 March gets 15 March.
        if (it != m_latestByHerd.constEnd())
            latest = std::max(latest.value_or(it.value()), it.value());
    }
    if (!latest)
        return QString();
    // Compared as text, as the plain operation does, whatever the reference holds.
    const QString end = toIsoDate(QDate::fromJulianDay(*latest));
    // An end on the reference day itself still counts.
    return end >= reference ? end : QString();
}

} // namespace veldra
