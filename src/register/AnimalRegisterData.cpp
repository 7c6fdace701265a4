#include "register/AnimalRegisterData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QHash<QString, qsizetype> byId(const RecordList &records)
{
    QHash<QString, qsizetype> positions;
    positions.reserve(records.size());
    // The first record of an id wins, as findById does.
    for (qsizetype i = records.size() - 1; i >= 0; --i)
        positions.insert(records.at(i).value(u"id"_s).toString(), i);
    return positions;
}

const Record *lookUp(const RecordList &records, const QHash<QString, qsizetype> &positions, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    const auto it = positions.constFind(id);
    return it == positions.constEnd() ? nullptr : &records.at(it.value());
}

} // namespace

AnimalRegisterData::AnimalRegisterData(const RecordList &animals, const RecordList &herds,
                                       const RecordList &farms, const RecordList &weighings,
                                       const RecordList &interventions, const RecordList &reproductionEvents,
                                       const RecordList &production)
    : m_herds(herds)
    , m_farms(farms)
    , m_herdById(byId(herds))
    , m_farmById(byId(farms))
    , m_weighings(weighings)
    , m_withdrawals(interventions)
    , m_links(interventions, reproductionEvents, production)
{
    setAnimals(animals);
}

AnimalRegisterData AnimalRegisterData::load(const RecordStore &store, const RecordList &farms)
{
    return AnimalRegisterData(readCollection(store, Keys::animaux), readCollection(store, Keys::troupeaux),
                              farms, readCollection(store, Keys::pesees), readCollection(store, Keys::sante),
                              readCollection(store, Keys::reproduction),
                              readLooseCollection(store, Keys::production).records);
}

void AnimalRegisterData::setAnimals(const RecordList &animals)
{
    m_animals = animals;
    m_animalById = byId(m_animals);
    m_links.setAnimals(m_animals);
    index();
}

void AnimalRegisterData::index()
{
    static const QStringList searchable
        = {u"code"_s, u"identifiant"_s, u"nom"_s, u"espece"_s, u"race"_s, u"sexe"_s, u"signes"_s};
    m_rows.clear();
    m_rows.reserve(m_animals.size());
    QStringList fields;
    for (const Record &animal : std::as_const(m_animals)) {
        fields.clear();
        for (const QString &key : searchable)
            fields.append(valueText(animal.value(key)));
        const Record *herd = this->herd(valueText(animal.value(u"troupeauId"_s)));
        fields.append(herd ? valueText(herd->value(u"nom"_s)) : QString());
        m_rows.push_back({valueText(animal.value(u"espece"_s)), searchHaystack(fields),
                          valueText(animal.value(u"statut"_s)) == statusPresent});
    }
}

const Record *AnimalRegisterData::animal(const QString &id) const
{
    return lookUp(m_animals, m_animalById, id);
}

const Record *AnimalRegisterData::herd(const QString &id) const
{
    return lookUp(m_herds, m_herdById, id);
}

const Record *AnimalRegisterData::farm(const QString &id) const
{
    return lookUp(m_farms, m_farmById, id);
}

QList<qsizetype> AnimalRegisterData::filtered(const AnimalFilter &filter) const
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < qsizetype(m_rows.size()); ++i) {
        const Row &row = m_rows[size_t(i)];
        if (filter.matches(row.espece, row.present, row.haystack))
            kept.append(i);
    }
    return kept;
}

RecordList AnimalRegisterData::weighingsOf(const QString &animalId) const
{
    return m_weighings.weighingsOf(animalId);
}

GrowthSummary AnimalRegisterData::growthOf(const QString &animalId) const
{
    return m_weighings.summaryFor(animalId);
}

QString AnimalRegisterData::withdrawalEnd(const Record &animal, const QString &reference) const
{
    return m_withdrawals.endFor(animal, reference);
}

} // namespace veldra
