#include "register/AnimalLinks.h"

#include "core/Parallel.h"

#include <QJsonValue>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The text of a link field, or "" when it holds no link.
QString linkOf(const Record &record, const QString &field)
{
    const QJsonValue value = record.value(field);
    return value.isString() ? value.toString() : QString();
}

// Records at the given positions (ascending), latest first by a date field;
// equal dates keep stored order.
RecordList latestFirst(const RecordList &records, const QList<qsizetype> &positions, const QString &dateField)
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
{
    // Each intervention's target is read on several threads (reaching the
    // records is the slow part), then chained in order here.
    struct Target
    {
        QString id;
        PositionChains *chains = nullptr;
    };
    const qsizetype count = m_interventions.size();
    std::vector<Target> targets(static_cast<size_t>(count));
    Parallel::forSlices(count, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const Record &intervention = m_interventions.at(i);
            const QString target = linkOf(intervention, u"cible"_s);
            if (target == u"Animal"_s)
                targets[size_t(i)] = {linkOf(intervention, u"animalId"_s), &m_interventionsByAnimal};
            else if (target == u"Troupeau"_s)
                targets[size_t(i)] = {linkOf(intervention, u"troupeauId"_s), &m_interventionsByHerd};
        }
    });
    m_interventionsByAnimal.reserve(count);
    m_interventionsByHerd.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const Target &target = targets[size_t(i)];
        if (target.chains)
            target.chains->add(target.id, i);
    }
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const QString female = linkOf(m_events.at(i), u"femelleId"_s);
        const QString male = linkOf(m_events.at(i), u"maleId"_s);
        m_eventsByFemale.add(female, i);
        if (male != female)
            m_eventsByMale.add(male, i);
    }
    for (const Record &record : production) {
        const QString animalId = linkOf(record, u"animalId"_s);
        if (!animalId.isEmpty())
            ++m_productionByAnimal[animalId];
    }
}

QList<qsizetype> AnimalLinks::interventionPositions(const Record &animal) const
{
    QList<qsizetype> positions = m_interventionsByAnimal.of(linkOf(animal, u"id"_s));
    positions += m_interventionsByHerd.of(linkOf(animal, u"troupeauId"_s));
    std::sort(positions.begin(), positions.end());
    return positions;
}

RecordList AnimalLinks::interventionsFor(const Record &animal) const
{
    return latestFirst(m_interventions, interventionPositions(animal), u"date"_s);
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
    QList<qsizetype> positions = m_eventsByFemale.of(animalId) + m_eventsByMale.of(animalId);
    std::sort(positions.begin(), positions.end());
    return latestFirst(m_events, positions, u"dateSaillie"_s);
}

int AnimalLinks::productionCount(const QString &animalId) const
{
    return m_productionByAnimal.value(animalId);
}

} // namespace veldra
