/*
 * Joins the health interventions to their animals and herds through indexes built once in the
 * constructor. Those indexes hold list positions, so m_animals and m_herds must keep the order
 * they were indexed in. The interventions have no index here, which lets setInterventions()
 * replace them alone.
 */
#include "followup/HealthData.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

HealthData::HealthData(const RecordList &interventions, const RecordList &animals, const RecordList &herds)
    : m_interventions(interventions)
    , m_animals(animals)
    , m_herds(herds)
    , m_herdsById(herds, u"id"_s)
{
    static const RecordKey statut(u"statut");
    static const RecordKey troupeauId(u"troupeauId");
    static const RecordKey id(u"id");
    // One walk over the animals makes every look-up.
    m_animalsById.reset(animals, id);
    m_animalsByHerd.reset(animals, troupeauId);
    // The position i is what ties an index entry to m_animals, so an animal without a hash is
    // skipped in that index but still counts in the numbering.
    for (qsizetype i = 0; i < animals.size(); ++i) {
        const Record &animal = animals.at(i);
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, id))
            m_animalsById.add(i, *hash);
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, troupeauId))
            m_animalsByHerd.add(i, *hash);
        // With three animals in herd T1, two of them present, m_animalsByHerd holds three
        // positions while m_presentByHerd gives 2.
        if (animal.textEquals(statut, statusPresent)) {
            const QString herdId = animal.text(troupeauId);
            if (!herdId.isEmpty())
                ++m_presentByHerd[herdId];
        }
    }
}

HealthData HealthData::load(const RecordStore &store)
{
    CollectionReader reader(store);
    const RecordList interventions = reader.read(Keys::sante);
    const RecordList animals = reader.read(Keys::animaux);
    const RecordList herds = reader.read(Keys::troupeaux);
    HealthData data(interventions, animals, herds);
    // Taken after the three reads so that a failure in the last one is not missed; the lists are
    // handed over even then.
    data.m_readError = reader.error();
    return data;
}

const Record *HealthData::animal(const QString &id) const
{
    // A negative position means no match; otherwise the pointer aims into m_animals and must not
    // outlive it.
    const qsizetype at = m_animalsById.firstOf(id);
    return at < 0 ? nullptr : &m_animals.at(at);
}

const Record *HealthData::herd(const QString &id) const
{
    const qsizetype at = m_herdsById.firstOf(id);
    return at < 0 ? nullptr : &m_herds.at(at);
}

QString HealthData::targetLabel(const Record &intervention) const
{
    static const RecordKey cible(u"cible");
    static const RecordKey animalId(u"animalId");
    static const RecordKey troupeauId(u"troupeauId");
    static const RecordKey nbAnimaux(u"nbAnimaux");
    static const RecordKey nom(u"nom");
    // Any other `cible`, even a missing one, is labelled as a herd.
    if (intervention.textEquals(cible, u"Animal"))
        return animalLabel(animal(intervention.text(animalId)));
    const Record *found = herd(intervention.text(troupeauId));
    const QString name = found ? found->text(nom) : u"Troupeau non retrouvé"_s;
    // The head count is the one stored in the intervention, not today's presentIn().
    return name + u" ("_s + valueText(intervention, nbAnimaux) + u" tête(s))"_s;
}

} // namespace veldra
