#include "register/HerdLinks.h"

#include "core/Collections.h"
#include "core/Keys.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

int countPointing(const RecordStore &store, const QString &key, const QString &herdId)
{
    int n = 0;
    for (const Record &record : readCollection(store, key)) {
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
    if (herdId.isEmpty())
        return links;
    links.animals = countPointing(store, Keys::animaux, herdId);
    links.rotations = countPointing(store, Keys::rotations, herdId);
    links.interventions = countPointing(store, Keys::sante, herdId);
    links.distributions = countPointing(store, Keys::distributions, herdId);
    return links;
}

QString HerdLinks::refusal() const
{
    return u"Suppression refusée : %1 animal(aux), %2 rotation(s), %3 soin(s) et %4 ration(s) liés. "
           u"Passez le troupeau en « Dissous »."_s.arg(animals)
               .arg(rotations)
               .arg(interventions)
               .arg(distributions);
}

} // namespace veldra
