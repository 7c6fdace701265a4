/*
 * Resolves farm and breeder ids to display names. The constructor fills two hashes from the lists,
 * and the member look-ups read only those, so a later change to a list shows only once a new
 * object is built. The static forms search the given list directly instead. Both routes share one
 * fallback text and one name format.
 */
#include "register/RegistryNames.h"

#include "core/Collections.h"
#include "core/Numbers.h"

namespace veldra {

namespace {

QString field(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

} // namespace

RegistryNames::RegistryNames(const RecordList &farms, const RecordList &breeders)
{
    m_farmNames.reserve(farms.size());
    for (const Record &farm : farms) {
        const QString id = field(farm, "id");
        // The first record of an id wins, as a search through the list would find it.
        if (!id.isEmpty() && !m_farmNames.contains(id))
            m_farmNames.insert(id, field(farm, "nom"));
    }
    m_breeders.reserve(breeders.size());
    for (const Record &breeder : breeders) {
        const QString id = field(breeder, "id");
        // Records without an id are left out, so an empty id finds nothing. The whole record is
        // kept because breeder() hands it out.
        if (!id.isEmpty() && !m_breeders.contains(id))
            m_breeders.insert(id, breeder);
    }
}

QString RegistryNames::notLinked()
{
    return QStringLiteral("Non rattaché");
}

QString RegistryNames::fullName(const Record &breeder)
{
    return field(breeder, "prenom") % u' ' % field(breeder, "nom");
}

QString RegistryNames::farmName(const QString &farmId) const
{
    const auto it = m_farmNames.constFind(farmId);
    return it == m_farmNames.constEnd() ? notLinked() : *it;
}

QString RegistryNames::breederName(const QString &breederId) const
{
    const Record *found = breeder(breederId);
    return found ? fullName(*found) : notLinked();
}

const Record *RegistryNames::breeder(const QString &breederId) const
{
    const auto it = m_breeders.constFind(breederId);
    // The pointer leads into this object's hash, so it holds only while the object lives and
    // m_breeders is unchanged.
    return it == m_breeders.constEnd() ? nullptr : &*it;
}

QString RegistryNames::farmNameIn(const RecordList &farms, const QString &farmId)
{
    const qsizetype at = indexOfId(farms, farmId);
    return at < 0 ? notLinked() : field(farms.at(at), "nom");
}

QString RegistryNames::breederNameIn(const RecordList &breeders, const QString &breederId)
{
    const qsizetype at = indexOfId(breeders, breederId);
    return at < 0 ? notLinked() : fullName(breeders.at(at));
}

} // namespace veldra
