#include "register/AnimalLinks.h"

#include "core/ListDiff.h"
#include "core/Parallel.h"

#include <QJsonValue>

#include <algorithm>
#include <utility>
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

// Whom a health intervention is aimed at.
struct Target
{
    enum Kind { None, Animal, Herd };
    Kind kind = None;
    QString id;

    bool operator==(const Target &) const = default;
};

Target targetOf(const Record &intervention)
{
    const QString target = linkOf(intervention, u"cible"_s);
    if (target == u"Animal"_s)
        return {Target::Animal, linkOf(intervention, u"animalId"_s)};
    if (target == u"Troupeau"_s)
        return {Target::Herd, linkOf(intervention, u"troupeauId"_s)};
    return {};
}

// The female and the male of a reproduction event.
std::pair<QString, QString> parentsOf(const Record &event)
{
    return {linkOf(event, u"femelleId"_s), linkOf(event, u"maleId"_s)};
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
    , m_production(production)
{
    groupInterventions();
    groupEvents();
    countProduction();
}

void AnimalLinks::update(const RecordList &interventions, const RecordList &reproductionEvents,
                         const RecordList &production)
{
    const RecordList interventionsBefore = std::exchange(m_interventions, interventions);
    const auto keep = [](qsizetype) {
    };
    if (!followGrouped(
            interventionsBefore, interventions, targetOf,
            [this](qsizetype position) { addIntervention(position); }, keep))
        groupInterventions();

    const RecordList eventsBefore = std::exchange(m_events, reproductionEvents);
    if (!followGrouped(
            eventsBefore, reproductionEvents, parentsOf, [this](qsizetype position) { addEvent(position); },
            keep))
        groupEvents();

    const RecordList productionBefore = std::exchange(m_production, production);
    const ListDiff diff = ListDiff::between(productionBefore, production);
    // Only the records between the equal ends changed the counts.
    for (qsizetype i = diff.prefix; i < diff.prefix + diff.removed; ++i) {
        const QString animalId = linkOf(productionBefore.at(i), u"animalId"_s);
        if (!animalId.isEmpty() && --m_productionByAnimal[animalId] == 0)
            m_productionByAnimal.remove(animalId);
    }
    for (qsizetype i = diff.prefix; i < diff.prefix + diff.added; ++i) {
        const QString animalId = linkOf(production.at(i), u"animalId"_s);
        if (!animalId.isEmpty())
            ++m_productionByAnimal[animalId];
    }
}

void AnimalLinks::groupInterventions()
{
    // The targets are read on several threads (reaching the records is the
    // slow part), then chained in order here.
    const qsizetype count = m_interventions.size();
    std::vector<Target> targets(static_cast<size_t>(count));
    Parallel::forSlices(count, [&](qsizetype from, qsizetype to) {
        for (qsizetype serial = from; serial < to; ++serial)
            targets[size_t(serial)] = targetOf(m_interventions.at(count - 1 - serial));
    });
    m_interventionsByAnimal = PositionChains();
    m_interventionsByHerd = PositionChains();
    m_interventionsByAnimal.reserve(count);
    m_interventionsByHerd.reserve(count);
    for (qsizetype serial = 0; serial < count; ++serial) {
        const Target &target = targets[size_t(serial)];
        if (target.kind == Target::Animal)
            m_interventionsByAnimal.add(target.id, serial);
        else if (target.kind == Target::Herd)
            m_interventionsByHerd.add(target.id, serial);
    }
}

void AnimalLinks::addIntervention(qsizetype position)
{
    const Target target = targetOf(m_interventions.at(position));
    const qsizetype serial = m_interventions.size() - 1 - position;
    if (target.kind == Target::Animal)
        m_interventionsByAnimal.add(target.id, serial);
    else if (target.kind == Target::Herd)
        m_interventionsByHerd.add(target.id, serial);
}

void AnimalLinks::groupEvents()
{
    m_eventsByFemale = PositionChains();
    m_eventsByMale = PositionChains();
    for (qsizetype position = m_events.size() - 1; position >= 0; --position)
        addEvent(position);
}

void AnimalLinks::addEvent(qsizetype position)
{
    const auto [female, male] = parentsOf(m_events.at(position));
    const qsizetype serial = m_events.size() - 1 - position;
    m_eventsByFemale.add(female, serial);
    if (male != female)
        m_eventsByMale.add(male, serial);
}

void AnimalLinks::countProduction()
{
    m_productionByAnimal.clear();
    for (const Record &record : std::as_const(m_production)) {
        const QString animalId = linkOf(record, u"animalId"_s);
        if (!animalId.isEmpty())
            ++m_productionByAnimal[animalId];
    }
}

QList<qsizetype> AnimalLinks::positionsOf(const RecordList &records, const QList<qsizetype> &serials)
{
    QList<qsizetype> positions;
    positions.reserve(serials.size());
    for (auto it = serials.crbegin(); it != serials.crend(); ++it)
        positions.append(records.size() - 1 - *it);
    return positions;
}

QList<qsizetype> AnimalLinks::interventionPositions(const Record &animal) const
{
    QList<qsizetype> positions
        = positionsOf(m_interventions, m_interventionsByAnimal.of(linkOf(animal, u"id"_s)));
    positions += positionsOf(m_interventions, m_interventionsByHerd.of(linkOf(animal, u"troupeauId"_s)));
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
    QList<qsizetype> positions = positionsOf(m_events, m_eventsByFemale.of(animalId))
        + positionsOf(m_events, m_eventsByMale.of(animalId));
    std::sort(positions.begin(), positions.end());
    return latestFirst(m_events, positions, u"dateSaillie"_s);
}

int AnimalLinks::productionCount(const QString &animalId) const
{
    return m_productionByAnimal.value(animalId);
}

} // namespace veldra
