#include "register/AnimalLinks.h"

#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The text of a link field, or "" when it holds no link.
QString linkOf(const Record &record, const QString &field)
{
    const QJsonValue value = record.value(field);
    return value.isString() ? value.toString() : QString();
}

// Records at the given positions, latest first by a date field; equal dates keep stored order.
RecordList latestFirst(const RecordList &records, const QList<qsizetype> &positions, const QString &dateField)
{
    struct Dated
    {
        QString date;
        qsizetype position;
    };
    std::vector<Dated> dated;
    dated.reserve(positions.size());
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
    for (qsizetype i = 0; i < m_interventions.size(); ++i) {
        const Record &intervention = m_interventions.at(i);
        const QString target = linkOf(intervention, u"cible"_s);
        if (target == u"Animal"_s) {
            const QString animalId = linkOf(intervention, u"animalId"_s);
            if (!animalId.isEmpty())
                m_interventionsByAnimal[animalId].append(i);
        } else if (target == u"Troupeau"_s) {
            const QString herdId = linkOf(intervention, u"troupeauId"_s);
            if (!herdId.isEmpty())
                m_interventionsByHerd[herdId].append(i);
        }
    }
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const QString female = linkOf(m_events.at(i), u"femelleId"_s);
        const QString male = linkOf(m_events.at(i), u"maleId"_s);
        if (!female.isEmpty())
            m_eventsByAnimal[female].append(i);
        if (!male.isEmpty() && male != female)
            m_eventsByAnimal[male].append(i);
    }
    for (const Record &record : production) {
        const QString animalId = linkOf(record, u"animalId"_s);
        if (!animalId.isEmpty())
            ++m_productionByAnimal[animalId];
    }
}

void AnimalLinks::setAnimals(const RecordList &animals)
{
    m_descendants.clear();
    for (qsizetype i = 0; i < animals.size(); ++i) {
        const QString mother = linkOf(animals.at(i), u"mereId"_s);
        const QString father = linkOf(animals.at(i), u"pereId"_s);
        if (!mother.isEmpty())
            m_descendants[mother].append(i);
        if (!father.isEmpty() && father != mother)
            m_descendants[father].append(i);
    }
}

QList<qsizetype> AnimalLinks::descendantsOf(const QString &animalId) const
{
    return m_descendants.value(animalId);
}

RecordList AnimalLinks::interventionsFor(const Record &animal) const
{
    QList<qsizetype> positions = m_interventionsByAnimal.value(linkOf(animal, u"id"_s));
    const QString herdId = linkOf(animal, u"troupeauId"_s);
    if (!herdId.isEmpty())
        positions += m_interventionsByHerd.value(herdId);
    // Stored order first, so that equal dates keep it once sorted.
    std::sort(positions.begin(), positions.end());
    return latestFirst(m_interventions, positions, u"date"_s);
}

RecordList AnimalLinks::reproductionEventsOf(const QString &animalId) const
{
    return latestFirst(m_events, m_eventsByAnimal.value(animalId), u"dateSaillie"_s);
}

int AnimalLinks::productionCount(const QString &animalId) const
{
    return m_productionByAnimal.value(animalId);
}

} // namespace veldra
