/*
 * Answers the production screen's questions about linked records from lists held since
 * construction. Breeders, farms, herds and postings are grouped at once, while animals and
 * withdrawal periods go into one shared block, built by a worker or at the first question that
 * needs it. Single look-ups go through at(), which turns an id into a position in the matching
 * list, so a list and its groups must be replaced together. Herd withdrawal ends are worked out
 * from the animal block and then remembered per herd.
 */
#include "commerce/ProductionLookups.h"

#include "core/Keys.h"
#include "core/ShellState.h"
#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kEleveurId(u"eleveurId");
const RecordKey kElevageId(u"elevageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kAnimalId(u"animalId");
const RecordKey kStatut(u"statut");
const RecordKey kNom(u"nom");
const RecordKey kPrenom(u"prenom");
const RecordKey kProduit(u"produit");
const RecordKey kDate(u"dateProduction");

} // namespace

ProductionLookups::ProductionLookups(const RecordList &breeders, const RecordList &farms,
                                     const RecordList &herds, const RecordList &animals,
                                     const RecordList &interventions, const RecordList &postings)
    : m_breeders(breeders)
    , m_farms(farms)
    , m_herds(herds)
    , m_animals(animals)
    , m_interventions(interventions)
    , m_breederById(breeders, kId)
    , m_farmById(farms, kId)
    , m_farmByBreeder(farms, kEleveurId)
    , m_herdById(herds, kId)
    , m_herdByFarm(herds, kElevageId)
{
    // Goes through the setter so that the list and its groups are made in one place, as for a
    // later replacement.
    setPostings(postings);
}

ProductionLookups ProductionLookups::fromShell(const ShellState &shell)
{
    return ProductionLookups(shell.list(Keys::eleveurs), shell.list(Keys::elevages),
                             shell.list(Keys::troupeaux), shell.list(Keys::animaux), shell.list(Keys::sante),
                             shell.list(Keys::productionEntrees));
}

void ProductionLookups::setPostings(const RecordList &postings)
{
    m_postings = postings;
    // The groups hold positions in the list just stored, so both change together. Pointers
    // obtained from posting() before this call must not be kept.
    m_postingByProduction = RecordGroups(postings, u"productionId");
}

const Record *ProductionLookups::at(const RecordList &list, const RecordGroups &groups, const QString &id)
{
    // An empty id means no link, so it never reaches the groups and cannot match a record stored
    // without an id.
    if (id.isEmpty())
        return nullptr;
    // A negative position means no record has this id. When several share it, the first in the
    // list is returned, as a pointer into that list.
    const qsizetype position = groups.firstOf(id);
    return position < 0 ? nullptr : &list.at(position);
}

const Record *ProductionLookups::breeder(const QString &id) const
{
    return at(m_breeders, m_breederById, id);
}

const Record *ProductionLookups::farm(const QString &id) const
{
    return at(m_farms, m_farmById, id);
}

const Record *ProductionLookups::herd(const QString &id) const
{
    return at(m_herds, m_herdById, id);
}

std::shared_ptr<const ProductionLookups::AnimalSide>
ProductionLookups::makeAnimalSide(const RecordList &animals, const RecordList &interventions)
{
    // Static and given its lists as arguments, so it touches no member and can run on the worker
    // thread.
    auto side = std::make_shared<AnimalSide>();
    // One walk, three groups.
    side->byId.reset(animals, kId);
    side->byFarm.reset(animals, kElevageId);
    side->byHerd.reset(animals, kTroupeauId);
    for (qsizetype i = 0; i < animals.size(); ++i) {
        const Record &animal = animals.at(i);
        // An animal for which hashOf gives nothing under a key is left out of that group only; the
        // other two are still tried.
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, kId))
            side->byId.add(i, *hash);
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, kElevageId))
            side->byFarm.add(i, *hash);
        if (const std::optional<quint64> hash = RecordGroups::hashOf(animal, kTroupeauId))
            side->byHerd.add(i, *hash);
    }
    side->withdrawals = WithdrawalIndex(interventions);
    return side;
}

void ProductionLookups::prepareAnimalsInBackground()
{
    // A block already made or under way is kept, so a second call starts no new work.
    if (m_animalSide.valid())
        return;
    // The lists are copied here: the worker reads its own copies.
    m_animalSide = std::async(std::launch::async, [animals = m_animals, interventions = m_interventions] {
                       return makeAnimalSide(animals, interventions);
                   }).share();
}

const ProductionLookups::AnimalSide &ProductionLookups::animalSide() const
{
    // No worker was started, so the block is made here and stored as an already fulfilled future.
    // Both routes then end in the same get(), which waits if a worker is still busy.
    if (!m_animalSide.valid()) {
        std::promise<std::shared_ptr<const AnimalSide>> made;
        made.set_value(makeAnimalSide(m_animals, m_interventions));
        m_animalSide = made.get_future().share();
    }
    // The reference stays usable after the return because the shared future kept in the member
    // owns the block.
    return *m_animalSide.get();
}

const Record *ProductionLookups::animal(const QString &id) const
{
    return at(m_animals, animalSide().byId, id);
}

const Record *ProductionLookups::posting(const QString &productionId) const
{
    return at(m_postings, m_postingByProduction, productionId);
}

QString ProductionLookups::breederName(const Record &production) const
{
    const Record *found = breeder(production.text(kEleveurId));
    if (!found)
        return QString();
    const QString prenom = found->text(kPrenom);
    const QString nom = found->text(kNom);
    // With one part missing, the other is returned without a stray space; with both missing, the
    // result is empty.
    if (prenom.isEmpty() || nom.isEmpty())
        return prenom + nom;
    return prenom + u' ' + nom;
}

QString ProductionLookups::farmName(const Record &production) const
{
    const Record *found = farm(production.text(kElevageId));
    return found ? found->text(kNom) : QString();
}

QString ProductionLookups::herdName(const Record &production) const
{
    const Record *found = herd(production.text(kTroupeauId));
    return found ? found->text(kNom) : QString();
}

QList<qsizetype> ProductionLookups::farmsOf(const QString &breederId) const
{
    if (breederId.isEmpty()) {
        // No breeder chosen means no filter: three farms give positions 0, 1 and 2.
        QList<qsizetype> all(m_farms.size());
        for (qsizetype i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    }
    return m_farmByBreeder.positionsOf(breederId);
}

QList<qsizetype> ProductionLookups::herdsOf(const QString &farmId) const
{
    return m_herdByFarm.positionsOf(farmId);
}

QList<qsizetype> ProductionLookups::animalsOffered(const QString &farmId, const QString &herdId,
                                                   const QString &linkedId) const
{
    QList<qsizetype> offered;
    for (const qsizetype position : animalSide().byFarm.positionsOf(farmId)) {
        const Record &candidate = m_animals.at(position);
        if (!herdId.isEmpty() && !candidate.textEquals(kTroupeauId, herdId))
            continue;
        // The animal already linked stays on offer even when it is no longer present, but it must
        // still pass the farm and herd filters above.
        if (candidate.textEquals(kStatut, statusPresent)
            || (!linkedId.isEmpty() && candidate.textEquals(kId, linkedId)))
            offered.append(position);
    }
    return offered;
}

QString ProductionLookups::herdEnd(const QString &herdId) const
{
    // An empty text is a remembered answer too, so a herd without any withdrawal is not walked
    // again. Entries stay valid because animals and interventions are never replaced after
    // construction.
    const auto known = m_herdEnds.constFind(herdId);
    if (known != m_herdEnds.constEnd())
        return *known;
    QString latest;
    for (const qsizetype position : animalSide().byHerd.positionsOf(herdId)) {
        const Record &candidate = m_animals.at(position);
        if (!candidate.textEquals(kStatut, statusPresent))
            continue;
        // With no reference, the latest end of the animal's periods.
        const QString end = animalSide().withdrawals.endFor(candidate, QString());
        // Ends compare as text, which follows the calendar for dates written year first:
        // 2026-03-14 replaces 2026-02-28. The empty start value is below every date.
        if (end > latest)
            latest = end;
    }
    m_herdEnds.insert(herdId, latest);
    return latest;
}

QString ProductionLookups::withdrawalDate(const Record &production) const
{
    // Only these two products are subject to withdrawal; the others get an empty date whatever
    // their animal received.
    if (!production.textEquals(kProduit, u"Lait") && !production.textEquals(kProduit, u"Viande"))
        return QString();
    const QString reference = production.text(kDate);
    // A linked animal decides alone: the herd is not consulted, even when that animal is not
    // found.
    if (const QString animalId = production.text(kAnimalId); !animalId.isEmpty()) {
        const Record *linked = animal(animalId);
        return linked ? animalSide().withdrawals.endFor(*linked, reference) : QString();
    }
    const QString herdId = production.text(kTroupeauId);
    if (herdId.isEmpty())
        return QString();
    const QString latest = herdEnd(herdId);
    // The remembered herd end ignores the production date, so the comparison is made here. With an
    // end of 2026-03-14, a production of 2026-03-14 is still held back and one of 2026-03-15 is
    // not.
    return !latest.isEmpty() && latest >= reference ? latest : QString();
}

} // namespace veldra
