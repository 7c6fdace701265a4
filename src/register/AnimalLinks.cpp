#include "register/AnimalLinks.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The text of a link field, or "" when it holds no link.
QString linkOf(const Record &record, QAnyStringView field)
{
    return record.text(field);
}

enum class Target { Animal, Herd };

// The key an intervention is grouped under: the hash of the animal's or the
// herd's id, told apart.
quint64 targetKey(Target target, quint64 idHash)
{
    return target == Target::Animal ? idHash : idHash ^ 0x9e3779b97f4a7c15ull;
}

// Records at the given positions (ascending), latest first by a date field;
// equal dates keep stored order.
RecordList latestFirst(const RecordList &records, const QList<qsizetype> &positions, QAnyStringView dateField)
{
    struct Dated
    {
        QString date;
        qsizetype position;
    };
    std::vector<Dated> dated;
    dated.reserve(size_t(positions.size()));
    for (qsizetype position : positions)
        dated.push_back({linkOf(records.at(position), dateField), position});
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Dated &a, const Dated &b) { return a.date > b.date; });
    RecordList sorted;
    sorted.reserve(qsizetype(dated.size()));
    for (const Dated &entry : dated)
        sorted.append(records.at(entry.position));
    return sorted;
}

} // namespace

AnimalLinks::AnimalLinks(const RecordList &interventions, const RecordList &reproductionEvents,
                         const RecordList &production)
    : m_interventions(interventions)
    , m_events(reproductionEvents)
    , m_production(production)
    , m_eventsByFemale(reproductionEvents, u"femelleId")
    , m_eventsByMale(reproductionEvents, u"maleId")
    , m_productionByAnimal(production, u"animalId")
{
    // An intervention is grouped under the animal or the herd its "cible" names.
    static const RecordKey cible(u"cible");
    static const RecordKey animalId(u"animalId");
    static const RecordKey troupeauId(u"troupeauId");
    m_interventionsByTarget.reset(interventions, cible);
    for (qsizetype position = 0; position < interventions.size(); ++position) {
        const Record &intervention = interventions.at(position);
        if (intervention.textEquals(cible, u"Animal")) {
            if (const auto hash = RecordGroups::hashOf(intervention, animalId))
                m_interventionsByTarget.add(position, targetKey(Target::Animal, *hash));
        } else if (intervention.textEquals(cible, u"Troupeau")) {
            if (const auto hash = RecordGroups::hashOf(intervention, troupeauId))
                m_interventionsByTarget.add(position, targetKey(Target::Herd, *hash));
        }
    }
}

QList<qsizetype> AnimalLinks::interventionPositions(const Record &animal) const
{
    QList<qsizetype> positions;
    // The interventions grouped under the target whose "cible" and id they name.
    const auto addAimedAt
        = [&](Target target, QStringView cible, const RecordKey &idField, const QString &id) {
              if (id.isEmpty())
                  return;
              for (qsizetype position :
                   m_interventionsByTarget.withHash(targetKey(target, RecordGroups::hashOf(id)))) {
                  const Record &intervention = m_interventions.at(position);
                  if (intervention.textEquals(u"cible", cible) && intervention.textEquals(idField, id))
                      positions.append(position);
              }
          };
    addAimedAt(Target::Animal, u"Animal", u"animalId", animal.text(u"id"));
    addAimedAt(Target::Herd, u"Troupeau", u"troupeauId", animal.text(u"troupeauId"));
    std::sort(positions.begin(), positions.end());
    return positions;
}

RecordList AnimalLinks::interventionsFor(const Record &animal) const
{
    return latestFirst(m_interventions, interventionPositions(animal), u"date");
}

RecordList AnimalLinks::interventionsAimedAt(const Record &animal) const
{
    RecordList aimed;
    for (qsizetype position : interventionPositions(animal))
        aimed.append(m_interventions.at(position));
    return aimed;
}

RecordList AnimalLinks::reproductionEventsOf(const QString &animalId) const
{
    // An event where the animal is both female and male counts once.
    QList<qsizetype> positions = m_eventsByFemale.positionsOf(animalId);
    for (qsizetype position : m_eventsByMale.positionsOf(animalId)) {
        if (!positions.contains(position))
            positions.append(position);
    }
    std::sort(positions.begin(), positions.end());
    return latestFirst(m_events, positions, u"dateSaillie");
}

int AnimalLinks::productionCount(const QString &animalId) const
{
    return int(m_productionByAnimal.countOf(animalId));
}

} // namespace veldra
