/*
 * Counts, in four collections of the store, the records that name a herd, and words the refusal to
 * delete it. A read failure travels in `error` beside the counts, so a caller must look at it
 * before trusting a zero.
 */
#include "register/HerdLinks.h"

#include "core/Collections.h"
#include "core/Keys.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

int countPointing(const RecordStore &store, const QString &key, const QString &herdId, QString &error)
{
    const CollectionRead read = readCollectionChecked(store, key);
    // Only the first failure is kept, since the four counts share one error text.
    if (read.failed() && error.isEmpty())
        error = read.error;
    int n = 0;
    for (const Record &record : read.records) {
        const QJsonValue link = record.value("troupeauId"_L1);
        if (link.isString() && link.toString() == herdId)
            ++n;
    }
    return n;
}

} // namespace

HerdLinks HerdLinks::count(const RecordStore &store, const QString &herdId)
{
    HerdLinks links;
    // An empty id would match each record whose `troupeauId` is an empty text.
    if (herdId.isEmpty())
        return links;
    links.animals = countPointing(store, Keys::animaux, herdId, links.error);
    links.rotations = countPointing(store, Keys::rotations, herdId, links.error);
    links.interventions = countPointing(store, Keys::sante, herdId, links.error);
    links.distributions = countPointing(store, Keys::distributions, herdId, links.error);
    return links;
}

QString HerdLinks::refusal() const
{
    // Each arg() fills the lowest placeholder left, so the order of the calls matters.
    return u"Suppression refusée : %1 animal(aux), %2 rotation(s), %3 soin(s) et %4 ration(s) liés. "
           u"Passez le troupeau en « Dissous »."_s.arg(animals)
               .arg(rotations)
               .arg(interventions)
               .arg(distributions);
}

} // namespace veldra
