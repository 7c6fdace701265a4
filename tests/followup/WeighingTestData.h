/*
 * Builds the records that weighing tests start from and writes them to an in-memory store. Each
 * record builder fills in a complete default record and then passes it with the caller's extra
 * fields through one merge step, so a test spells out just what differs. The store filler combines
 * a fixed set of animals and herds with the weighings handed to it. The herd id h1 in the default
 * animal must match the herd the filler writes, since that is what links them.
 */
#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/Record.h"

#include <QDateTime>

#include <initializer_list>
#include <utility>

namespace veldra::testing {

using namespace Qt::StringLiterals;

using WeighingFields = std::initializer_list<std::pair<QString, QJsonValue>>;

// The record is taken by value, so the caller's copy stays as it was and the merged one is
// returned.
inline Record withWeighingFields(Record record, WeighingFields extra)
{
    // Extras go in after the defaults and in list order, which is what lets them replace a default
    // such as "statut".
    for (const auto &[key, value] : extra)
        record.insert(key, value);
    return record;
}

// Without extras this is a present male of herd h1 born on 10 January 2024. The code derives from
// the id: "b1" gives "ANI-b1".
inline Record weighedAnimal(const QString &id, const QString &identifiant, const QString &espece,
                            WeighingFields extra = {})
{
    return withWeighingFields(Record{{u"id"_s, id},
                                     {u"code"_s, QString(u"ANI-"_s + id)},
                                     {u"identifiant"_s, identifiant},
                                     {u"nom"_s, u""_s},
                                     {u"espece"_s, espece},
                                     {u"race"_s, u""_s},
                                     {u"sexe"_s, u"Mâle"_s},
                                     {u"dateNaissance"_s, u"2024-01-10"_s},
                                     {u"troupeauId"_s, u"h1"_s},
                                     {u"statut"_s, u"Présent"_s}},
                              extra);
}

// A stored weighing; `extra` overrides or adds fields.
inline Record storedWeighing(const QString &id, const QString &animalId, const QString &date,
                             const QJsonValue &poids, WeighingFields extra = {})
{
    // Code and creation time derive from the arguments: id "w1" and date "2025-06-01" give
    // "PES-w1" and "2025-06-01T08:00:00.000Z". A "date" passed in the extras replaces the date
    // alone, and "createdAt" still follows the argument.
    return withWeighingFields(Record{{u"id"_s, id},
                                     {u"code"_s, QString(u"PES-"_s + id)},
                                     {u"animalId"_s, animalId},
                                     {u"date"_s, date},
                                     {u"poids"_s, poids},
                                     {u"methode"_s, u"Balance"_s},
                                     {u"noteEtat"_s, 3},
                                     {u"observations"_s, u""_s},
                                     {u"createdAt"_s, QString(date + u"T08:00:00.000Z"_s)}},
                              extra);
}

// 15 June 2025 at 10:00 local time.
inline QDateTime weighingNow()
{
    return QDateTime(QDate(2025, 6, 15), QTime(10, 0));
}

// Herd h1 "Embouche" (TRP-0001) with the bull b1 "NE-0001 · Kaura", the
// goat g1 "NE-0002" and the cow c1 "NE-0003" (born 1 March 2025), and the
// sold bull s1 in it; herd h2 "Ancien" dissolved.
inline void fillWeighingStore(MemoryStore &store, const RecordList &weighings = {})
{
    writeCollection(
        store, Keys::animaux,
        {weighedAnimal(u"b1"_s, u"NE-0001"_s, u"Bovin"_s, {{u"nom"_s, u"Kaura"_s}, {u"race"_s, u"Azawak"_s}}),
         weighedAnimal(u"g1"_s, u"NE-0002"_s, u"Caprin"_s,
                       {{u"race"_s, u"Chèvre rousse"_s}, {u"sexe"_s, u"Femelle"_s}}),
         weighedAnimal(u"c1"_s, u"NE-0003"_s, u"Bovin"_s,
                       {{u"dateNaissance"_s, u"2025-03-01"_s}, {u"sexe"_s, u"Femelle"_s}}),
         weighedAnimal(u"s1"_s, u"NE-0101"_s, u"Bovin"_s, {{u"statut"_s, u"Vendu"_s}})});
    // The dissolved herd comes first in the list, so code that simply takes the first herd would
    // pick h2 rather than h1.
    writeCollection(store, Keys::troupeaux,
                    {Record{{u"id"_s, u"h2"_s},
                            {u"code"_s, u"TRP-0002"_s},
                            {u"nom"_s, u"Ancien"_s},
                            {u"statut"_s, u"Dissous"_s}},
                     Record{{u"id"_s, u"h1"_s},
                            {u"code"_s, u"TRP-0001"_s},
                            {u"nom"_s, u"Embouche"_s},
                            {u"statut"_s, u"Actif"_s}}});
    writeCollection(store, Keys::pesees, weighings);
}

} // namespace veldra::testing
