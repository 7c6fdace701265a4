/*
 * Works out from rotations and animals whether a pasture is free and what load it carries.
 * PastureOccupancy groups the rotations once and remembers loads, for callers that ask about many
 * pastures; the free functions walk the lists they are given at each call. Both follow the same
 * rules, and availability goes through one shared template. Loads are added as whole hundredths,
 * so sums stay exact.
 */
#include "territory/PastureOccupancy.h"

#include "core/Dates.h"
#include "core/Numbers.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kStatut(u"statut");
const RecordKey kPaturageId(u"paturageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDateEntree(u"dateEntree");
const RecordKey kDateSortie(u"dateSortie");
const RecordKey kReposMinJours(u"reposMinJours");
const RecordKey kCapacite(u"capaciteUBT");

bool isOpen(const Record &rotation)
{
    return !rotation.hasText(kDateSortie);
}

// Steps 2 to 5 over the pasture's rotations, given in list order. Dates are
// compared as stored (ISO texts), without making a text of each.
template <typename Rotations>
PastureAvailability availabilityOver(const Record &pasture, const Rotations &rotations, const QString &date)
{
    // The status comes first: an inactive pasture is "Inactif" even while a rotation is still open
    // on it.
    if (!pasture.textEquals(kStatut, u"Actif"))
        return {u"Inactif"_s, false, u"Hors rotation"_s};
    // This view points into a record's own text, so the rotations must stay alive until it is
    // copied into latestExit.
    std::optional<QByteArrayView> latest;
    for (const Record &rotation : rotations) {
        const std::optional<QByteArrayView> exit = rotation.rawText(kDateSortie);
        // An open rotation decides at once, even when closed ones come before it in the list.
        if (!exit || exit->isEmpty())
            return {u"Occupé"_s, false, u"depuis le "_s + formatDate(rotation.text(kDateEntree))};
        if (!latest || *exit > *latest)
            latest = exit;
    }
    if (!latest)
        return {u"Disponible"_s, true, u"Jamais occupé"_s};
    const QString latestExit = QString::fromUtf8(*latest);
    const int rested = daysBetween(latestExit, date).value_or(0);
    const double minimum = readNumber(pasture, kReposMinJours).value_or(0);
    // With a latest exit on 2025-03-01 and a date of 2025-03-13, 12 days have passed: a minimum of
    // 10 gives "12 j de repos", a minimum of 20 gives "prêt le 21/03/2025".
    if (rested >= minimum)
        return {u"Disponible"_s, true, QString::number(rested) + u" j de repos"_s};
    return {u"En repos"_s, false, u"prêt le "_s + formatDate(addDays(latestExit, minimum))};
}

// The records at the given positions, as a range.
struct Positions
{
    const RecordList &records;
    const QList<qsizetype> &positions;

    struct Iterator
    {
        const Positions *of;
        qsizetype at;
        const Record &operator*() const { return of->records.at(of->positions.at(at)); }
        Iterator &operator++()
        {
            ++at;
            return *this;
        }
        // Comparing the index is enough because both iterators come from the same range.
        bool operator!=(const Iterator &other) const { return at != other.at; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, positions.size()}; }
};

} // namespace

bool PastureLoad::exceeds(const Record &pasture) const
{
    const Decimal capacity = pastureCapacity(pasture);
    // A capacity of 0 stands for none given, so it is never exceeded. For a capacity of 10, a load
    // of 1000 hundredths passes and 1001 exceeds it.
    return !capacity.isZero() && units() > capacity;
}

Decimal pastureCapacity(const Record &pasture)
{
    const std::optional<Decimal> capacity = Decimal::fromRecord(pasture, kCapacite);
    return capacity && !capacity->isNegative() ? *capacity : Decimal();
}

PastureOccupancy::PastureOccupancy(const RecordList &rotations, const RecordList &animals)
    : m_units(animals)
{
    setRotations(rotations);
}

void PastureOccupancy::setRotations(const RecordList &rotations)
{
    m_rotations = rotations;
    m_byPasture = RecordGroups(m_rotations, kPaturageId);
    // Remembered loads depend on the open rotations and would be stale here. The units per herd do
    // not, so m_units stays.
    m_loads.clear();
}

PastureAvailability PastureOccupancy::availability(const Record &pasture, const QString &date) const
{
    // Positions only refers to this list, so it needs a name that lives until the call below
    // returns.
    const QList<qsizetype> positions = rotationsOf(pasture.text(kId));
    return availabilityOver(pasture, Positions{m_rotations, positions}, date);
}

QList<qsizetype> PastureOccupancy::rotationsOf(const QString &pastureId) const
{
    // An empty id matches nothing, so rotations that name no pasture are not credited to a pasture
    // without an id.
    return pastureId.isEmpty() ? QList<qsizetype>() : m_byPasture.positionsOf(pastureId);
}

QList<qsizetype> PastureOccupancy::openRotationsOf(const QString &pastureId) const
{
    QList<qsizetype> open;
    for (const qsizetype at : rotationsOf(pastureId)) {
        if (isOpen(m_rotations.at(at)))
            open.append(at);
    }
    return open;
}

PastureLoad PastureOccupancy::herdLoad(const QString &herdId) const
{
    return {herdId.isEmpty() ? 0 : m_units.hundredthsOf(herdId)};
}

PastureLoad PastureOccupancy::load(const QString &pastureId, const QString &extraHerdId) const
{
    // Only the plain load is remembered, since the key holds the pasture alone and a result with
    // an extra herd would be returned for the wrong question.
    if (extraHerdId.isEmpty()) {
        if (const auto known = m_loads.constFind(pastureId); known != m_loads.constEnd())
            return *known;
    }
    // The set counts a herd once even with two open rotations. Herds of 350 and 120 hundredths
    // make 470, or 4.7 units; if the extra herd is already there, the total does not change.
    QSet<QString> herds;
    for (const qsizetype at : openRotationsOf(pastureId))
        herds.insert(m_rotations.at(at).text(kTroupeauId));
    if (!extraHerdId.isEmpty())
        herds.insert(extraHerdId);
    PastureLoad total;
    herds.remove(QString()); // a rotation without a herd brings no animal
    for (const QString &herd : std::as_const(herds))
        total.hundredths += m_units.hundredthsOf(herd);
    if (extraHerdId.isEmpty())
        m_loads.insert(pastureId, total);
    return total;
}

PastureAvailability pastureAvailability(const Record &pasture, const RecordList &rotations, const QString &date)
{
    const QString id = pasture.text(kId);
    RecordList own;
    for (const Record &rotation : rotations) {
        // A pasture without an id gets no rotation, so when active it comes out as "Jamais
        // occupé".
        if (!id.isEmpty() && rotation.textEquals(kPaturageId, id))
            own.append(rotation);
    }
    return availabilityOver(pasture, own, date);
}

PastureLoad pastureLoad(const QString &pastureId, const RecordList &rotations, const RecordList &animals,
                        const QString &extraHerdId)
{
    QSet<QString> herds;
    for (const Record &rotation : rotations) {
        if (!pastureId.isEmpty() && rotation.textEquals(kPaturageId, pastureId) && isOpen(rotation))
            herds.insert(rotation.text(kTroupeauId));
    }
    if (!extraHerdId.isEmpty())
        herds.insert(extraHerdId);
    herds.remove(QString()); // a rotation without a herd brings no animal
    // The units of all herds are counted again at each call; for many pastures, PastureOccupancy
    // does this once.
    const LivestockUnitsByHerd units(animals);
    PastureLoad total;
    for (const QString &herd : std::as_const(herds))
        total.hundredths += units.hundredthsOf(herd);
    return total;
}

} // namespace veldra
